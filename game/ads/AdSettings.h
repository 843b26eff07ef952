#pragma once
// The ad network's settings for this game, kept in the content file Config/ads.json rather
// than in the code:
//   {"appKey": "5e1f9a3c", "userId": "pedalrushdemo"}
// appKey is the key the network issued for the game (8 lowercase hexadecimal digits); userId
// is the user id registered with it, the same for every player (letters and digits).
#include <optional>
#include <string>

namespace engine { class ContentStore; }

namespace game {

struct AdSettings {
    static constexpr const char* file = "Config/ads.json";

    std::string appKey;
    std::string userId;

    // Nothing, with `problem` naming the file and the field, when the file is missing or
    // broken or a value is not of its form.
    static std::optional<AdSettings> read(engine::ContentStore& content, std::string& problem);
};

} // namespace game
