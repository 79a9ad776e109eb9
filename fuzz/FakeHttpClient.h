#pragma once

#include <optional>
#include <string>

// What the stand-in HTTP client answers next: a body, or nothing (no reply).
void setNextReply(std::optional<std::string> body);
