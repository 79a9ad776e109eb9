#pragma once

#include <memory>
#include <string>

namespace platform::ui {

class ViewController;

// One use of a segue: its identifier, the screen that performs it and the
// new screen that it opens, handed to prepareForSegue_sender before the push.
class StoryboardSegue {
 public:
  StoryboardSegue(std::string identifier, std::shared_ptr<ViewController> source,
                  std::shared_ptr<ViewController> destination)
      : identifier_(std::move(identifier)), source_(std::move(source)), destination_(std::move(destination)) {}

  const std::string& identifier() const { return identifier_; }
  std::shared_ptr<ViewController> sourceViewController() const { return source_; }
  // Take it as the expected class with std::dynamic_pointer_cast, and do
  // nothing when it is not one.
  std::shared_ptr<ViewController> destinationViewController() const { return destination_; }

 private:
  std::string identifier_;
  std::shared_ptr<ViewController> source_;
  std::shared_ptr<ViewController> destination_;
};

}  // namespace platform::ui
