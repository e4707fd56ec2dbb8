#pragma once
// The rotating promotions: a small icon button and a panel with a header picture. Both show the
// shared list's games in turn, every `crosspromoHelper::swipedelay` seconds, taking turns on the
// shared counter with every other rotating promotion on screen; tapping opens the game's store page.
#include "ads/crosspromo/promo_models.h"
#include "ads/crosspromo/promo_widget.h"

class RotatingPromo : public PromoWidget {
 public:
  cd::Ref<cd::Button> button;
  inappmodel model;

  void onStart() override;
  // Fetches the list, then shows.
  cd::Sequence LoadPost();
  void IniUi();
  cd::Sequence onCoroutine();
  void UpdateUi();
  cd::Sequence showbuttonimage();

 protected:
  bool hasModel_ = false;
  virtual const std::string& pictureOf(const inappmodel& game) const = 0;
  virtual float pixelsPerUnit() const = 0;
};

class crossPromo_IconAd : public RotatingPromo {
 public:
  void BannerClick();
  static void reflect(cd::TypeBuilder<crossPromo_IconAd>& t);

 protected:
  const std::string& pictureOf(const inappmodel& game) const override { return game.icon; }
  float pixelsPerUnit() const override { return 200; }
};

class crossPromo_pannel : public RotatingPromo {
 public:
  void BannerClick();
  static void reflect(cd::TypeBuilder<crossPromo_pannel>& t);

 protected:
  const std::string& pictureOf(const inappmodel& game) const override { return game.HeaderImage; }
  float pixelsPerUnit() const override { return 100; }  // the engine's default
};
