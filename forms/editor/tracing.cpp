#include "forms/editor/tracing.h"

#include <QPainter>
#include <algorithm>

#include "common/file_io.h"

namespace {

// The guide's dots at full strength are this far from the background
// towards their tint: a drawn dot goes all the way.
constexpr double kMaxGuideStrength = 0.8;

}  // namespace

common::Error TracingPicture::Open(const std::string& path) {
  common::ReadResult read = common::ReadRegularFile(path, picture::kMaxPictureFileBytes);
  if (read.error) return read.error;
  picture::DecodeResult decoded = picture::DecodePicture(read.bytes);
  if (decoded.error) {
    decoded.error.path = path;
    return decoded.error;
  }
  path_ = path;
  bytes_ = std::move(read.bytes);
  picture_ = std::move(decoded.picture);
  return {};
}

QImage TracingPicture::Placed(int zoom, const TracingView& view) const {
  const QImage source(picture_.luma.data(), picture_.width, picture_.height, picture_.width,
                      QImage::Format_Grayscale8);
  const double w = picture_.width, h = picture_.height;
  QRectF target;  // in dots
  if (view.placement == picture::Placement::kCrop) {
    target = QRectF(-view.cropX, -view.cropY, w, h);
  } else {
    const double sx = screen::kScreenColumns / w, sy = screen::kScreenRows / h;
    const double s =
        view.placement == picture::Placement::kFit ? std::min(sx, sy) : std::max(sx, sy);
    target = QRectF((screen::kScreenColumns - w * s) / 2, (screen::kScreenRows - h * s) / 2, w * s,
                    h * s);
  }
  const QRectF pixels(target.topLeft() * zoom, target.size() * zoom);
  QImage out(screen::kScreenColumns * zoom, screen::kScreenRows * zoom,
             QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  if (view.placement == picture::Placement::kCrop) {
    // One picture pixel a dot, as the crop takes them: each stays a square.
    painter.drawImage(pixels, source);
  } else {
    // Reduced first by area averaging; a painter's own scaling of a large
    // picture would only sample it.
    const QSize size = pixels.size().toSize().expandedTo(QSize(1, 1));
    painter.drawImage(pixels.topLeft(),
                      source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
  return out;
}

QImage TracingPicture::Underlay(int zoom, QColor back, QColor word, const TracingView& view,
                                const picture::DotOptions& dots) const {
  if (empty()) return {};
  QImage out(screen::kScreenColumns * zoom, screen::kScreenRows * zoom, QImage::Format_RGB32);
  out.fill(back);
  const double alpha = std::clamp(view.opacity, 0, 100) / 100.0;
  if (view.asDots) {
    // Never the colour of a drawn dot, whatever the strength: the word
    // colour turned towards violet and never all the way from the
    // background, and from 4x up a dot smaller than a drawn one.
    const screen::DotScreen guide = GuideDots(view, dots);
    const auto mix = [](const QColor& a, const QColor& b, double t) {
      return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                              static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                              static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
    };
    const QColor tinted = mix(word, QColor(150, 60, 200), 0.4);
    const QColor faded = mix(back, tinted, kMaxGuideStrength * alpha);
    const int inset = zoom >= 4 ? std::max(1, zoom / 8) : 0;
    QPainter painter(&out);
    for (int y = 0; y < screen::kScreenRows; ++y) {
      for (int x = 0; x < screen::kScreenColumns; ++x) {
        if (screen::GetDot(guide, x, y)) {
          painter.fillRect(x * zoom + inset, y * zoom + inset, zoom - 2 * inset, zoom - 2 * inset,
                           faded);
        }
      }
    }
    return out;
  }
  QPainter painter(&out);
  painter.setOpacity(alpha);
  painter.drawImage(0, 0, Placed(zoom, view));
  return out;
}

screen::DotScreen TracingPicture::GuideDots(const TracingView& view,
                                            const picture::DotOptions& dots) const {
  if (empty()) return {};
  const picture::PlaceResult placed =
      picture::PlaceFile(bytes_, {view.placement, view.cropX, view.cropY});
  if (placed.error) return {};
  return picture::ToDots(picture::AdjustLevels(placed.grey, dots), dots);
}
