// Picture downloads into UI images: one download slot per image, kept in a small component on
// the image's own object, so the transfer ends with that object.
#include "engine/ImageLoader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Render.h"
#include "engine/Time.h"
#include "engine/UI.h"

namespace engine {
namespace {

// Transfers in flight over all images. Begin adds one, and either CancelTransfer or Finish takes
// it off again, whichever clears transfer_ first.
int g_pending = 0;

// Only the text is lowered, so the prefix has to be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// The length of the scheme and "://" when the address is http or https with a host; 0 otherwise.
std::size_t WebSchemeLength(std::string_view url) {
  std::size_t n = 0;
  if (StartsWithNoCase(url, "https://")) {
    n = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    n = 7;
  }
  if (n == 0 || n >= url.size() || url[n] == '/') return 0;
  return n;
}

// The host (and port) part of an address for a log line: no user name, password, path or query.
std::string HostForLog(std::string_view url) {
  const std::size_t start = WebSchemeLength(url);
  if (start == 0) return "an address that is not http or https";
  std::string_view rest = url.substr(start);
  // The path is cut off before the '@' is looked for, so an '@' in a path is not taken for the end
  // of the user name. "u:p@host:80/a" becomes "u:p@host:80" and then "host:80".
  rest = rest.substr(0, std::min(rest.size(), rest.find_first_of("/?#")));
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos)
    rest = rest.substr(at + 1);
  std::string host(rest);
  // Nothing unprintable reaches the log.
  for (char& c : host)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return host.empty() ? std::string("an unnamed host") : host;
}

void Warn(std::string_view url, const std::string& why) {
  Log::Warning("ImageLoader: picture from " + HostForLog(url) + " not loaded (" + why +
               "); the image keeps its default picture");
}

// The download slot of one image. Added to the image's object on the first Load; never named
// in scene files.
class PictureDownload : public Component {
 public:
  Ref<Image> image;
  std::string url;      // the address fetched or shown last
  bool loaded = false;  // `url` is what the image shows now

  // Both ways out cancel, which is harmless twice: CancelTransfer does nothing once transfer_ is
  // 0.
  ~PictureDownload() override { CancelTransfer(); }
  void OnDestroy() override { CancelTransfer(); }
  // A disabled component gets no updates, so a fade left halfway would freeze the image at a
  // partial alpha; ending it restores the full one.
  void OnDisable() override { EndFade(); }

  void Update() override {
    if (!fading_) return;
    Image* target = image.get();
    if (target == nullptr) {
      fading_ = false;
      return;
    }
    fadeElapsed_ += Time::deltaTime();
    if (fadeElapsed_ >= fadeTime_) {
      EndFade();
      return;
    }
    // Alpha rises linearly to the value the image had before the fade: with 0.8 saved and a 2
    // second fade, 0.5 seconds in gives 0.2.
    target->color.a = fadeAlpha_ * (fadeElapsed_ / fadeTime_);
  }

  void Begin(std::string address, float fadeTime) {
    CancelTransfer();
    // Puts the image's own alpha back first. Otherwise Finish would save a half-faded alpha as the
    // target of the next fade.
    EndFade();
    url = std::move(address);
    loaded = false;
    fadeTimeWanted_ = fadeTime;
    HttpRequest request = HttpRequest::Get(url);
    request.headers = {{"Accept", "image/png, image/jpeg, image/*"}};
    request.maxReplyBytes = ImageLoader::kMaxBytes;
    request.connectTimeoutSeconds = 15;
    request.totalTimeoutSeconds = 30;
    // The reply can arrive after the image's object is gone, so the callback holds only a weak
    // pointer and drops the reply if the component has died.
    std::weak_ptr<Component> self = weak_from_this();
    transfer_ = Http::Start(std::move(request), [self](HttpResponse response) {
      auto alive = self.lock();
      if (!alive || !alive->IsAlive()) return;
      static_cast<PictureDownload*>(alive.get())->Finish(std::move(response));
    });
    ++g_pending;
  }

  bool busy() const { return transfer_ != 0; }

 private:
  void CancelTransfer() {
    if (transfer_ == 0) return;
    Http::Cancel(transfer_);
    transfer_ = 0;
    --g_pending;
  }

  void Finish(HttpResponse response) {
    // Cleared before any early return, so busy() turns false and a later CancelTransfer neither
    // cancels a finished transfer nor counts it down twice.
    transfer_ = 0;
    --g_pending;
    if (!response.ok()) {
      // On failure loaded stays false, which lets a later Load of the same address try again.
      Warn(url, response.error.empty() ? std::string(ToString(response.result)) : response.error);
      return;
    }
    std::string why;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(response.body.data());
    std::shared_ptr<Picture> picture =
        DecodePicture(std::span<const std::uint8_t>(bytes, response.body.size()), &why);
    if (!picture) {
      Warn(url, "not a usable picture: " + why);
      return;
    }
    Image* target = image.get();
    if (target == nullptr) return;
    target->picture = std::move(picture);
    loaded = true;
    // Only an enabled component gets the updates that raise alpha again; starting from 0 without
    // them would leave the picture invisible. Otherwise it appears at once.
    if (fadeTimeWanted_ > 0 && isActiveAndEnabled()) {
      fading_ = true;
      fadeTime_ = fadeTimeWanted_;
      fadeElapsed_ = 0;
      fadeAlpha_ = target->color.a;
      target->color.a = 0;
    }
  }

  void EndFade() {
    if (!fading_) return;
    fading_ = false;
    if (Image* target = image.get()) target->color.a = fadeAlpha_;
  }

  HttpTransferId transfer_ = 0;
  float fadeTimeWanted_ = 0;
  bool fading_ = false;
  float fadeTime_ = 0;
  float fadeElapsed_ = 0;
  float fadeAlpha_ = 1;
};

}  // namespace

void ImageLoader::Load(std::string url, Image* target, float fadeTime) {
  if (url.empty()) return;
  if (target == nullptr || !target->IsAlive()) {
    Log::Warning("ImageLoader: no image to load a picture into");
    return;
  }
  if (WebSchemeLength(url) == 0) {
    Warn(url, "only http and https addresses are fetched");
    return;
  }
  GameObject& object = target->gameObject();
  PictureDownload* slot = nullptr;
  // One object may carry slots for several images, so the slot is matched by its image and not
  // just by its type.
  for (const auto& c : object.components()) {
    auto* d = dynamic_cast<PictureDownload*>(c.get());
    if (d != nullptr && d->IsAlive() && d->image.get() == target) slot = d;
  }
  // Asking again for the address being fetched or already shown does nothing, so callers may
  // repeat Load freely. A different address replaces the running transfer in Begin.
  if (slot != nullptr && slot->url == url && (slot->busy() || slot->loaded)) return;
  if (slot == nullptr) {
    slot = object.AddComponent<PictureDownload>();
    slot->image = target->ref<Image>();
  }
  // A NaN or infinite fade time becomes 0, and Finish fades only for times above 0, so negative
  // values show the picture at once too.
  slot->Begin(std::move(url), std::isfinite(fadeTime) ? fadeTime : 0.0f);
}

int ImageLoader::PendingDownloads() {
  return g_pending;
}

}  // namespace engine
