#pragma once
// The phone's share sheet as the game talks to it: an intent that carries the text, wrapped in a
// chooser with a title and started from the game. Away from the phone the chooser hands the text
// to the engine's share service, which the window front end and the driver pick up.
#include <map>
#include <string>

namespace cd {
class Services;
}

struct ShareChooser;

struct ShareIntent {
  static constexpr const char* kClassName = "android.content.Intent";
  static constexpr const char* ACTION_SEND = "android.intent.action.SEND";
  static constexpr const char* EXTRA_TEXT = "android.intent.extra.TEXT";

  std::string action;
  std::string type;
  std::map<std::string, std::string> extras;

  void setAction(std::string value) { action = std::move(value); }
  void putExtra(std::string name, std::string value) { extras[std::move(name)] = std::move(value); }
  void setType(std::string value) { type = std::move(value); }
  const std::string* extra(const std::string& name) const;

  static ShareChooser createChooser(ShareIntent target, std::string title);
};

struct ShareChooser {
  ShareIntent target;
  std::string title;
  // Only a plain-text send is understood; anything else is refused with a log line.
  bool startActivity(cd::Services& services) const;
};
