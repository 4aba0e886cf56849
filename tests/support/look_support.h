// Measuring the window from its rendered pixels: contrast, ink and the palettes to try.
#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace qevxml::testing {

// The palettes the look tests run under; each test binary gives its own.
struct NamedPalette {
    const char* name;
    QPalette palette;
};
std::vector<NamedPalette> LookPalettes();

// WCAG 2 relative luminance and contrast ratio.
inline double Luminance(const QColor& color) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

inline double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline QColor MostCommonColor(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++counts[image.pixel(x, y) | 0xFF000000];
        }
    }
    const auto most =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? QColor() : QColor::fromRgb(most->first);
}

// The contrast of text against the area's background: the background is the area's most common
// colour, the text the pixel that stands out most from it (the core of a glyph).
inline double TextContrast(const QImage& image, const QRect& area) {
    const QColor background = MostCommonColor(image, area);
    double best = 1.0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            best = std::max(best, Contrast(background, image.pixelColor(x, y)));
        }
    }
    return best;
}

// The pixels that differ between two pictures of the same size, as points.
inline std::vector<QPoint> Differences(const QImage& a, const QImage& b) {
    std::vector<QPoint> points;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                points.emplace_back(x, y);
            }
        }
    }
    return points;
}

inline QRect Bounds(const std::vector<QPoint>& points) {
    QRect bounds;
    for (const QPoint& point : points) {
        bounds |= QRect(point, QSize(1, 1));
    }
    return bounds;
}

// The lowest row of an area that holds a pixel unlike the area's background: for text without
// descenders, the row just above its baseline.
inline int LowestInkRow(const QImage& image, const QRect& area) {
    const QColor background = MostCommonColor(image, area);
    const QRect inside = area & image.rect();
    for (int y = inside.bottom(); y >= inside.top(); --y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (Contrast(background, image.pixelColor(x, y)) > 2.0) {
                return y;
            }
        }
    }
    return -1;
}

}  // namespace qevxml::testing
