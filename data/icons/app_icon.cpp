// Writes the program's icon, a page holding a pair of angle brackets, from one table of shapes:
//   qevxml-icon svg OUT.svg        the scalable icon
//   qevxml-icon png SIZE OUT.png   the same drawing at SIZE x SIZE pixels
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

namespace {

constexpr double kCanvas = 256;

struct Shape {
    std::vector<QPointF> points;
    bool closed;
    std::string_view fill;  // empty: none
    std::string_view stroke;
    double strokeWidth;
};

const std::vector<Shape>& IconShapes() {
    static const std::vector<Shape> shapes = {
        // The page, and its folded corner.
        {{{48, 20}, {160, 20}, {208, 68}, {208, 236}, {48, 236}}, true, "#fdfdfd", "#33597f", 10},
        {{{160, 20}, {160, 68}, {208, 68}}, true, "#c9d9ea", "#33597f", 10},
        // < / >
        {{{104, 108}, {72, 144}, {104, 180}}, false, "", "#d4622a", 16},
        {{{142, 100}, {118, 188}}, false, "", "#33597f", 12},
        {{{156, 108}, {188, 144}, {156, 180}}, false, "", "#d4622a", 16},
    };
    return shapes;
}

QString SvgPathData(const Shape& shape) {
    QStringList parts;
    for (std::size_t i = 0; i < shape.points.size(); ++i) {
        parts << QStringLiteral("%1%2 %3")
                     .arg(i == 0 ? QLatin1Char('M') : QLatin1Char('L'))
                     .arg(shape.points[i].x())
                     .arg(shape.points[i].y());
    }
    if (shape.closed) {
        parts << QStringLiteral("Z");
    }
    return parts.join(u' ');
}

QString Svg() {
    QString svg = QStringLiteral(
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                      "viewBox=\"0 0 %1 %1\">\n")
                      .arg(kCanvas);
    for (const Shape& shape : IconShapes()) {
        svg +=
            QStringLiteral(
                "  <path d=\"%1\" fill=\"%2\" stroke=\"%3\" stroke-width=\"%4\" "
                "stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n")
                .arg(SvgPathData(shape),
                     shape.fill.empty() ? QStringLiteral("none") : QString::fromLatin1(shape.fill),
                     QString::fromLatin1(shape.stroke), QString::number(shape.strokeWidth));
    }
    return svg + QStringLiteral("</svg>\n");
}

QImage Png(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / kCanvas, size / kCanvas);
    for (const Shape& shape : IconShapes()) {
        QPainterPath path(shape.points.front());
        for (const QPointF& point : std::span(shape.points).subspan(1)) {
            path.lineTo(point);
        }
        if (shape.closed) {
            path.closeSubpath();
        }
        QPen pen{QColor(QString::fromLatin1(shape.stroke))};
        pen.setWidthF(shape.strokeWidth);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(shape.fill.empty() ? QBrush(Qt::NoBrush)
                                            : QBrush(QColor(QString::fromLatin1(shape.fill))));
        painter.drawPath(path);
    }
    return image;
}

int Fail(const char* message) {
    std::fprintf(stderr, "qevxml-icon: %s\n", message);
    return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string_view kind = argc > 1 ? argv[1] : "";
    if (kind == "svg" && argc == 3) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(Svg().toUtf8()) < 0 || !file.flush()) {
            return Fail("could not write the SVG");
        }
        return EXIT_SUCCESS;
    }
    if (kind == "png" && argc == 4) {
        const int size = std::atoi(argv[2]);
        if (size <= 0 || !Png(size).save(QString::fromLocal8Bit(argv[3]), "PNG")) {
            return Fail("could not write the PNG");
        }
        return EXIT_SUCCESS;
    }
    return Fail("usage: qevxml-icon svg OUT.svg | qevxml-icon png SIZE OUT.png");
}
