// Turns the program's pixel-art icon into PNG icons of whole multiples of its size, each source
// pixel becoming a square block, so that no image tool is needed to build the package.
//
//   icon_scaler SOURCE SIZE OUTPUT   writes OUTPUT, SIZE pixels square
//   icon_scaler --check SOURCE IMAGE exits 0 only when IMAGE is SOURCE enlarged in that way
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "icon_scaler: %s\n", message.c_str());
  return 1;
}

bool Load(const char* path, QImage& image) {
  image.load(QString::fromLocal8Bit(path));
  if (image.isNull()) {
    return false;
  }
  image = image.convertToFormat(QImage::Format_ARGB32);
  return true;
}

int WholeFactor(const QImage& source, int width, int height) {
  if (source.width() != source.height() || width != height || width % source.width() != 0) {
    return 0;
  }
  return width / source.width();
}

int Scale(const char* source_path, const char* size_text, const char* output_path) {
  QImage source;
  if (!Load(source_path, source)) {
    return Fail(std::string("cannot read ") + source_path);
  }
  const int size = std::atoi(size_text);
  if (size <= 0 || WholeFactor(source, size, size) == 0) {
    return Fail(std::string("size ") + size_text + " is not a whole multiple of the icon's");
  }
  const QImage scaled = source.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (!scaled.save(QString::fromLocal8Bit(output_path), "PNG")) {
    return Fail(std::string("cannot write ") + output_path);
  }
  return 0;
}

int Check(const char* source_path, const char* image_path) {
  QImage source;
  QImage image;
  if (!Load(source_path, source) || !Load(image_path, image)) {
    return Fail("cannot read the images");
  }
  const int factor = WholeFactor(source, image.width(), image.height());
  if (factor == 0) {
    return Fail(std::string(image_path) + " is not a whole multiple of the icon's size");
  }
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != source.pixel(x / factor, y / factor)) {
        return Fail(std::string(image_path) + ": pixel " + std::to_string(x) + "," +
                    std::to_string(y) + " differs from its source pixel");
      }
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--check") == 0) {
    return Check(argv[2], argv[3]);
  }
  if (argc == 4) {
    return Scale(argv[1], argv[2], argv[3]);
  }
  return Fail("usage: icon_scaler SOURCE SIZE OUTPUT | icon_scaler --check SOURCE IMAGE");
}
