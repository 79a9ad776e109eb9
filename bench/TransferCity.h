#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// A made-up city of 90,000 stop rows for the station-mode search benchmarks:
// 1,000 lines, both directions, 45 stops each, wandering over a grid of
// stops that neighbouring lines share; every line also passes two of 40 hub
// stations and one line in five a "mega hub" of five. So a hub carries
// about a hundred line directions and a mega hub about eighty, as the
// central stations of a large city do; the busiest stop of Staten Island
// has 37.
struct TransferCity {
  static constexpr int kLines = 1000;
  static constexpr int kStops = 45;
  static constexpr int kGridWidth = 90;
  static constexpr int kGridHeight = 90;

  static std::string gridName(int x, int y) { return "Grid " + std::to_string(x) + "-" + std::to_string(y) + " 站"; }
  static std::string hubName(int h) { return "Hub " + std::to_string(h) + " 枢纽站"; }
  static std::string megaName(int m) { return "Mega " + std::to_string(m) + " 总站"; }

  // The query service's stop-table reply.
  static nlohmann::json stopTable() {
    std::mt19937 rng(2024);
    nlohmann::json list = nlohmann::json::array();
    for (int l = 0; l < kLines; ++l) {
      std::vector<std::string> names;
      int x = static_cast<int>(rng() % kGridWidth), y = static_cast<int>(rng() % kGridHeight);
      const int dx = static_cast<int>(rng() % 3) - 1, dy = dx == 0 ? 1 : static_cast<int>(rng() % 3) - 1;
      for (int s = 0; s < kStops; ++s) {
        if (s == 12) {
          names.push_back(hubName(l % 40));
        } else if (s == 30) {
          names.push_back(hubName((l * 7 + 3) % 40));
        } else if (s == 21 && l % 5 == 0) {
          names.push_back(megaName(l % 25 / 5));
        } else {
          names.push_back(gridName(x, y));
        }
        // Mostly straight on, now and then a turn, staying on the grid.
        if (rng() % 4 == 0) {
          x += static_cast<int>(rng() % 3) - 1;
        } else {
          x += dx;
        }
        y += dy;
        x = (x + kGridWidth) % kGridWidth;
        y = (y + kGridHeight) % kGridHeight;
      }
      const std::string code = std::to_string(100 + l);
      const std::string lineName = std::to_string(l + 1) + (l % 2 ? "路" : "");
      for (int sxx = 0; sxx < 2; ++sxx) {
        // Direction 0 runs the stops in ascending order numbers, direction 1
        // back along the same street in descending ones.
        for (int s = 0; s < kStops; ++s) {
          const int zd = sxx == 0 ? s + 1 : kStops - s;
          const std::string& name =
              sxx == 0 ? names[static_cast<size_t>(s)] : names[static_cast<size_t>(kStops - 1 - s)];
          list.push_back({{"ZDNAME", name},
                          {"ZD", zd},
                          {"JD", std::to_string(-74 * 600000 - s * 1000)},
                          {"WD", std::to_string(40 * 600000 + l * 100)},
                          {"XL", code},
                          {"XLMC", lineName},
                          {"SXX", std::to_string(sxx)}});
        }
      }
    }
    return {{"list", list}};
  }
};
