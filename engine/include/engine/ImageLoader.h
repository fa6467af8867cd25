#pragma once
// Downloads a picture from a web address into a UI image (profile pictures in the top bars).
//
//   engine::ImageLoader::Load(UserDataManager::GetProfilePictureUrl(), profileImage.get(), 0);
//
// The download runs through Http in the background and belongs to the image's object: when
// that object (or the image) is destroyed first, the transfer is cancelled and nothing is
// touched. A later Load into the same image replaces an earlier one still under way, so an
// older reply never lands over a newer picture; loading the address the image already shows,
// or is already fetching, starts nothing new.
//
// The address comes from the outside (a REST reply), so it is treated as untrusted: only http
// and https are fetched, without redirects or any credentials of ours, the reply is capped at
// kMaxBytes, and the bytes must decode as a PNG or JPEG of a sane size (DecodePicture). On any
// failure the image keeps what it showed (its default sprite) and a warning names the host and
// the reason, never the full address, which may carry a signed query. An empty address does
// nothing at all.
//
// With fadeTime > 0 the new picture fades in from transparent to the image's own alpha over
// that many seconds of game time; it is cosmetic and ends at once when the image is hidden.
#include <cstddef>
#include <string>

namespace engine {

class Image;

class ImageLoader {
 public:
  ImageLoader() = delete;

  // Largest picture file accepted.
  static constexpr std::size_t kMaxBytes = std::size_t{2} * 1024 * 1024;

  static void Load(std::string url, Image* target, float fadeTime);

  // Downloads started by Load and not yet finished or cancelled (tests).
  static int PendingDownloads();
};

}  // namespace engine
