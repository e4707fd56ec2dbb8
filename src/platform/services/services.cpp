/*
 * Turns the game's device requests into calls on an optional recorder and then, for vibration,
 * links and sharing, on an optional backend. The recorder is held as a raw pointer, so it must
 * stay valid until it is replaced or cleared.
 */
#include "platform/services/services.h"

#include <algorithm>
#include <cctype>

#include "platform/services/log.h"

namespace cd {

void Services::vibrate() {
  ++vibrations_;
  if (recorder_) recorder_->vibrated();
  if (vibrateBackend) vibrateBackend();
}

bool Services::isOpenableUrl(std::string_view url) {
  auto startsWith = [&](std::string_view prefix) {
    // A bare scheme with nothing after it is refused. The comparison below lowers the link's
    // letters, so an upper-case scheme passes.
    if (url.size() <= prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  if (!startsWith("http://") && !startsWith("https://")) return false;
  // No control characters or spaces: a link is one token for the opener.
  return std::none_of(url.begin(), url.end(), [](char c) {
    return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f;
  });
}

bool Services::openUrl(std::string_view url) {
  std::string link(url);
  if (!isOpenableUrl(link)) {
    Log::warning("refused to open a link that is not http or https: \"" + link + "\"");
    return false;
  }
  if (recorder_) recorder_->urlOpened(link);
  if (urlBackend) urlBackend(link);
  return true;
}

void Services::quit() {
  // Nothing here stops the program: the flag stays set for whoever polls quitRequested().
  quit_ = true;
  if (recorder_) recorder_->quitRequested();
}

void Services::logEvent(std::string_view name) {
  if (recorder_) recorder_->analyticsEvent(std::string(name));
}

void Services::shareText(std::string_view text) {
  std::string t(text);
  if (recorder_) recorder_->shared(t);
  if (shareBackend) shareBackend(t);
}

}  // namespace cd
