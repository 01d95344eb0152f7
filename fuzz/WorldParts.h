#pragma once
// A world file cut into its parts, for the fuzz seeds and the fuzz game: the
// world's own lines, the spawn lines with the kind each names, and the
// entities' blocks by name.

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct sWorldParts {
  std::string head;
  std::vector<std::pair<std::string, std::string>> spawns;  // line, kind
  std::map<std::string, std::string> blocks;
  std::vector<std::string> order;  // the blocks' names as they come

  // The first quoted word of the line from that place on.
  static std::string Quoted(const std::string& line, size_t from) {
    const size_t open = line.find('"', from);
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    return close == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
  }
  static std::string NameOf(const std::string& spawnLine) { return Quoted(spawnLine, 0); }

  static sWorldParts Split(const std::string& text) {
    sWorldParts parts;
    std::istringstream lines(text);
    std::string block, name;
    for (std::string line; std::getline(lines, line);) {
      const std::string whole = line + "\n";
      if (!name.empty()) {
        block += whole;
        // A block's own end is its only line of one TAB and "<".
        if (line == "\t<\r" || line == "\t<") {
          parts.blocks[name] = block + "\r\n";
          parts.order.push_back(name);
          name.clear();
        }
      } else if (line.rfind("SpawnEntity ", 0) == 0) {
        parts.spawns.emplace_back(whole, Quoted(line, NameOf(line).size() + 14));
      } else if (line.rfind("> \"", 0) == 0) {
        name = Quoted(line, 0);
        block = whole;
      } else if (parts.spawns.empty() && parts.order.empty()) {
        parts.head += whole;
      }
    }
    return parts;
  }

  // The world again without the entities of those kinds.
  std::string Without(const std::set<std::string>& kinds) const {
    std::set<std::string> dropped;
    std::string text = head;
    for (const auto& [line, kind] : spawns) {
      if (kinds.count(kind))
        dropped.insert(NameOf(line));
      else
        text += line;
    }
    for (const std::string& name : order)
      if (!dropped.count(name)) text += blocks.at(name);
    return text;
  }
};
