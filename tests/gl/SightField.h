#pragma once
// What the sighted hand knows of a field before it looks: where its places
// and its items stand, as the data puts them. The places come from the
// world file (each flower place and its plot stand at one point, and so does
// each seed place, where the seeds flowers drop come to lie), the items
// from the generator's yard, which the item models are built from; the
// seeds each bag starts the day with from the level's script.

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "families/Layout.h"
#include "core/cVector.h"

struct sSightField {
  std::vector<cVector> places;
  std::vector<cVector> seedPlaces;  // where the seeds a flower drops come to lie
  std::map<int, int> seeds;  // flower kind -> seeds in its bag at the start
  float dayTime = 0.0f, goal = 0.0f, mapX = 0.0f, mapY = 0.0f;
  std::string world;

  static std::string Unquote(const std::string& s) {
    return s.size() >= 2 && s.front() == '"' && s.back() == '"' ? s.substr(1, s.size() - 2) : s;
  }
  // The level script's lines that say what the day is, and its world's places.
  bool Read(const std::string& level) {
    std::ifstream in("Data/Scripts/Levels/" + level + ".tsc", std::ios::binary);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::istringstream words(line);
      std::string head, name;
      words >> head;
      if (head == "sp") {
        words >> name;
        name = Unquote(name);
        std::string value;
        words >> value;
        if (name == "World") world = Unquote(value);
        if (name == "DayTime") dayTime = std::stof(value);
        if (name == "MoneyGoal") goal = std::stof(value);
        if (name == "MapX") mapX = std::stof(value);
        if (name == "MapY") mapY = std::stof(value);
      } else if (head == "Script") {
        // Script "addseed kind count"
        const size_t at = line.find("\"addseed ");
        if (at != std::string::npos) {
          int kind = 0, count = 0;
          if (std::sscanf(line.c_str() + at, "\"addseed %d %d", &kind, &count) == 2) seeds[kind] += count;
        }
      }
    }
    return !world.empty() && ReadPlaces();
  }
  // Every flower place's position in the world file, and every seed place's.
  bool ReadPlaces() {
    std::ifstream in("Data/Worlds/" + world + ".tsc", std::ios::binary);
    if (!in) return false;
    bool inFlower = false, seedPlace = false;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("> \"", 0) == 0) inFlower = line.rfind("> \"flower", 0) == 0, seedPlace = false;
      float x, y, z, flag;
      if (std::sscanf(line.c_str(), "\tsp \"IsSeedPlace\" %f", &flag) == 1) seedPlace = flag != 0.0f;
      if (std::sscanf(line.c_str(), "\tsp \"Position\" %f %f %f", &x, &y, &z) != 3) continue;
      if (inFlower) places.push_back({x, y, z});
      if (seedPlace) seedPlaces.push_back({x, y, z});
    }
    return !places.empty();
  }
  // A seed bag's front, half way up its sack.
  static cVector Bag(int kind) {
    sItemPlace place;
    if (!FindItemPlace("seedbag_" + std::to_string(kind), place)) return {};
    const sWorldPoint p = Ground(place.across, place.deep, 3.0f);
    return {p.x, p.y, p.z};
  }
};
