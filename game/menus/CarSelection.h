#pragma once
// The garage: browse the bikes on show, buy them with coins, buy speed and brake upgrades,
// paint the shown bike, dress the rider, turn the bike with the pointer, and go on with an
// owned bike.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

class CarSelection : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::Object>> cars;
    std::string nextObjectToInstantiate;
    engine::Handle<engine::Object> carsparent;
    std::vector<int> carsprice;
    // The bike display. A main menu opened from its template cannot point into the scene,
    // so an empty one stands for the object tagged "cars". The display belongs to the menu
    // scene: leaving the garage keeps it shown.
    engine::Handle<engine::Object> bikes;
    engine::Handle<engine::Object> buybutton;
    engine::Handle<engine::Object> nextbutton;
    engine::Handle<engine::Object> scorebg;
    engine::Handle<engine::Text> score;
    engine::Handle<engine::Object> lockbutton;
    engine::Handle<engine::Slider> speedslider;
    engine::Handle<engine::Slider> brakeslider;
    std::vector<float> speedstartingvalue, speedlimit;
    std::vector<float> brakestartingvalue, brakelimit;
    std::vector<std::shared_ptr<engine::Material>> carcolor;
    engine::Handle<engine::Object> bikeselection;
    engine::Handle<engine::Object> menupanel;
    std::vector<std::shared_ptr<engine::Texture>> skinstextures;
    engine::Handle<engine::Object> mainmenutitle;
    engine::Handle<engine::Object> bikeselectiontitle;
    std::shared_ptr<engine::Material> playermat;
    std::vector<std::shared_ptr<engine::Texture>> playertexture;

    static constexpr int upgradePrice = 100;
    static constexpr float upgradeStep = 0.1f;

    void Right();
    void Left();
    void Buy();
    void SpeedUpgradation();
    void BrakeUpgradation();
    void skins(int currentskin);
    void Teamselection(int team);
    void RotateVehicles();
    void Next();
    void Back();
    void LoadScene();
    void checkupgradation();

    // The skin number (from 1) on the shown bike's paint, 0 for its own; the jersey's index, -1 for none.
    int shownPaint() const;
    int shownJersey() const;

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

private:
    void CheckCarUnlock();
    void showCar();
    void showOnly(int bike);
    void showEveryBike();
    void upgrade(engine::Slider* slider, const std::vector<float>& limit, const std::string& key);
    bool owned(int bike) const;
    int price(int bike) const;
    void showBalance(bool withDollar);
    bool paintBike(int bike, int skin);
    bool dressRider(int team);
    void applySavedLooks();
};

} // namespace game
