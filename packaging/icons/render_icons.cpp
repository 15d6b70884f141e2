// Build tool: renders one SVG icon as square PNGs, one per size, in the folders of the hicolor
// icon theme (SIZExSIZE/CONTEXT/NAME.png), with Qt's own SVG renderer as the program draws it.
//
//   trellan_render_icons SVG OUTPUT_DIR CONTEXT SIZE...
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() < 5) {
    std::fprintf(stderr, "usage: trellan_render_icons SVG OUTPUT_DIR CONTEXT SIZE...\n");
    return 2;
  }
  const QString svg = arguments[1];
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) {
    std::fprintf(stderr, "trellan_render_icons: %s: not a readable SVG file\n", qPrintable(svg));
    return 1;
  }
  const QString name = QFileInfo(svg).completeBaseName() + QStringLiteral(".png");
  for (const QString& size_text : arguments.mid(4)) {
    bool number = false;
    const int size = size_text.toInt(&number);
    if (!number || size <= 0) {
      std::fprintf(stderr, "trellan_render_icons: %s: not a size\n", qPrintable(size_text));
      return 2;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    const QString folder =
        arguments[2] + QStringLiteral("/%1x%1/").arg(size) + arguments[3] + QLatin1Char('/');
    const QString output = folder + name;
    if (!QDir().mkpath(folder) ||
        !image.convertToFormat(QImage::Format_ARGB32).save(output, "PNG")) {
      std::fprintf(stderr, "trellan_render_icons: %s: cannot be written\n", qPrintable(output));
      return 1;
    }
  }
  return 0;
}
