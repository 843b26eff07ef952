#include "game/state/ConstantsFields.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "game/state/Constants.h"

namespace game {

const std::vector<ConstantsField>& constantsFields() {
    using C = Constants;
    static const std::vector<ConstantsField> fields = {
        {"currentlevel", &C::currentlevel}, {"scenetoload", &C::scenetoload}, {"currentcar", &C::currentcar},
        {"respawnpos", &C::respawnpos}, {"respawnrot", &C::respawnrot}, {"respawntriggered", &C::respawntriggered},
        {"Levellife", &C::Levellife}, {"oncefall", &C::oncefall}, {"reward", &C::reward}, {"accel", &C::accel},
        {"brake", &C::brake}, {"steerright", &C::steerright}, {"steerleft", &C::steerleft},
        {"leveltime", &C::leveltime}, {"bikespeed", &C::bikespeed}, {"hurdle", &C::hurdle},
        {"wheeling", &C::wheeling}, {"checkpointcounter", &C::checkpointcounter}, {"currentskin", &C::currentskin},
        {"treefall", &C::treefall}, {"startpoint", &C::startpoint}, {"endpoint", &C::endpoint}, {"delta", &C::delta},
        {"startime", &C::startime}, {"endtime", &C::endtime}, {"timedelta", &C::timedelta},
        {"animspeed", &C::animspeed}, {"rayhitname", &C::rayhitname}, {"orignalspeed", &C::orignalspeed},
        {"buttonacceldown", &C::buttonacceldown}, {"buttonaccelup", &C::buttonaccelup},
        {"buttonbrakedown", &C::buttonbrakedown}, {"buttonbrakeup", &C::buttonbrakeup},
        {"buttonrightdown", &C::buttonrightdown}, {"buttonrightup", &C::buttonrightup},
        {"buttonleftdown", &C::buttonleftdown}, {"buttonleftup", &C::buttonleftup}, {"turn", &C::turn},
    };
    return fields;
}

nlohmann::json constantsToJson() {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& f : constantsFields()) {
        std::visit([&](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, engine::Vec3>)
                out[f.name] = {p->x, p->y, p->z};
            else
                out[f.name] = *p;
        }, f.value);
    }
    return out;
}

namespace {

bool parseFloat(std::string_view s, float& out) {
    const std::string str(s);
    char* end = nullptr;
    out = std::strtof(str.c_str(), &end);
    return !str.empty() && end == str.c_str() + str.size() && std::isfinite(out);
}

} // namespace

bool setConstantsField(std::string_view name, std::string_view value, std::string& error) {
    for (const auto& f : constantsFields()) {
        if (name != f.name) continue;
        bool ok = std::visit([&](auto* p) -> bool {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, bool>) {
                if (value == "true" || value == "True" || value == "1") { *p = true; return true; }
                if (value == "false" || value == "False" || value == "0") { *p = false; return true; }
                return false;
            } else if constexpr (std::is_same_v<T, int>) {
                int v = 0;
                auto r = std::from_chars(value.data(), value.data() + value.size(), v);
                if (r.ec != std::errc() || r.ptr != value.data() + value.size()) return false;
                *p = v;
                return true;
            } else if constexpr (std::is_same_v<T, float>) {
                return parseFloat(value, *p);
            } else if constexpr (std::is_same_v<T, std::string>) {
                *p = std::string(value);
                return true;
            } else if constexpr (std::is_same_v<T, engine::Vec3>) {
                float xyz[3];
                std::string_view rest = value;
                for (int i = 0; i < 3; ++i) {
                    const size_t comma = rest.find(',');
                    if ((comma == std::string_view::npos) != (i == 2)) return false;
                    if (!parseFloat(rest.substr(0, comma), xyz[i])) return false;
                    rest = i < 2 ? rest.substr(comma + 1) : std::string_view{};
                }
                *p = engine::Vec3(xyz[0], xyz[1], xyz[2]);
                return true;
            } else {
                return false; // the level times are the ride manager's to install
            }
        }, f.value);
        if (!ok) error = "Constants." + std::string(name) + " cannot take the value \"" + std::string(value) + "\"";
        return ok;
    }
    error = "Constants has no field \"" + std::string(name) + "\"";
    return false;
}

} // namespace game
