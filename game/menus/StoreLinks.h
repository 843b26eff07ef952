#pragma once
// The two store addresses the main menu opens (the game's page and the developer's page),
// kept in the content file Config/links.json rather than in the code:
//   {"rate": "https://...", "moreGames": "https://..."}
#include <string>

namespace engine { class ContentStore; }

namespace game {

struct StoreLinks {
    static constexpr const char* file = "Config/links.json";
    static constexpr const char* rate = "rate";
    static constexpr const char* moreGames = "moreGames";

    // The address under `key`; empty with `problem` naming the file and field when the file
    // is missing or broken, or the value is not a web address.
    static std::string address(engine::ContentStore& content, const char* key, std::string& problem);
};

} // namespace game
