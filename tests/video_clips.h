// Short video clips made at test time by ffmpeg from its own test sources,
// kept in the build folder's cache so that each is made once; no video file
// is part of the sources.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The clip named name (its extension picks the container), made by
// "ffmpeg -f lavfi -i SOURCE ARGS" when it is not there yet; empty when
// ffmpeg failed. Made under a temporary name and renamed, so tests running
// side by side never see half a file.
inline std::string VideoClip(const std::string& name, const std::string& source,
                             const std::string& args = "") {
  const std::filesystem::path dir = VIDEO_CACHE_DIR;
  std::filesystem::create_directories(dir);
  const std::string path = (dir / name).string();
  if (std::filesystem::exists(path)) return path;
  const std::string part = path + ".part" + std::to_string(::getpid()) +
                           std::filesystem::path(name).extension().string();
  const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i '" + source + "' " + args +
                              " '" + part + "' </dev/null";
  if (std::system(command.c_str()) != 0) return {};
  std::filesystem::rename(part, path);
  return path;
}

// The clips the tests share: 3 s of a moving test picture at 10 frames a
// second, 320 x 180, as H.264 in Matroska and MP4 and as VP9 in WebM.
inline std::string MovingClip(const std::string& extension) {
  const std::string codec = extension == "webm" ? "-c:v libvpx-vp9 -deadline realtime"
                                                : "-c:v libx264 -preset veryfast -pix_fmt yuv420p";
  return VideoClip("moving." + extension, "testsrc2=size=320x180:rate=10:duration=3", codec);
}

// 2 s of a still grey ramp under fresh noise each frame, as a camera on a
// tripod gives: error diffusion would make it shimmer.
inline std::string StillClip() {
  return VideoClip(
      "still.mkv",
      "nullsrc=size=320x180:rate=10,geq=lum=X*255/W:cb=128:cr=128,noise=alls=6:allf=t+u",
      "-t 2 -c:v libx264 -preset veryfast -pix_fmt yuv420p");
}

// A 1 s clip of sound alone.
inline std::string SoundClip() { return VideoClip("sound.mka", "sine=duration=1", "-c:a flac"); }

// The moving clip as MP4 with its index first, as made for streaming: a cut
// through it leaves whole frames before the cut.
inline std::string StreamingClip() {
  return VideoClip("moving-faststart.mp4", "testsrc2=size=320x180:rate=10:duration=3",
                   "-c:v libx264 -preset veryfast -pix_fmt yuv420p -movflags +faststart");
}

// One 8000 x 8000 frame, past the frame size the video path takes; MJPEG
// at its lowest quality makes it in a moment.
inline std::string HugeClip() {
  return VideoClip("huge.mkv", "color=size=8000x8000:rate=1:duration=1", "-c:v mjpeg -q:v 31");
}
