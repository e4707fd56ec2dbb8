/*
 * Builds a chooser around an intent and passes its text to the share service, or returns false if
 * the intent is refused.
 */
#include "ads/share_intent.h"

#include "platform/services/log.h"
#include "platform/services/services.h"

// The pointer leads into the map itself, so it must not outlive the entry.
const std::string* ShareIntent::extra(const std::string& name) const {
  auto it = extras.find(name);
  return it == extras.end() ? nullptr : &it->second;
}

ShareChooser ShareIntent::createChooser(ShareIntent target, std::string title) {
  return ShareChooser{std::move(target), std::move(title)};
}

bool ShareChooser::startActivity(cd::Services& services) const {
  const std::string* text = target.extra(ShareIntent::EXTRA_TEXT);
  // The type must match exactly: "text/plain; charset=utf-8" is refused. An empty text passes,
  // since only an absent extra gives null.
  if (target.action != ShareIntent::ACTION_SEND || target.type != "text/plain" || !text) {
    cd::Log::warning("share sheet \"" + title + "\": only plain text can be shared");
    return false;
  }
  services.shareText(*text);
  return true;
}
