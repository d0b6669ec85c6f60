#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "core/regimes/field_rules.h"

class QPainter;

// A picture of the graph view to keep or to share: the graphs as they are shown now, drawn by the
// view's own full pass, above a legend that says where the points come from and which of them
// are shown, and names each shown graph in its colour with its Y interval.
namespace kolvat {

class CGView;
class FileFolders;
class UserInterface;

// The size a picture is drawn at: size held to 1 x 1 .. kMaxPictureWidth x kMaxPictureHeight.
QSize PictureSize(QSize size);

// Where a picture of `size` device pixels puts things. A picture larger than the screen draws at a
// larger scale (ratio device pixels per pixel), so that labels and the legend keep their size
// against the graphs.
struct PictureLayout {
  qreal ratio = 1.0;
  QRect graphs;   // device pixels: the view's pass draws here
  QRectF legend;  // pixels (device pixels / ratio), below the graphs
};
PictureLayout LayoutPicture(const CGView& view, QSize size);

// The picture as on screen: the graphs at the canvas's size, the legend below them.
QSize ScreenPictureSize(const CGView& view);

QImage GraphPicture(CGView& view, QSize size);
// PNG, or PDF (the graphs' image with the legend as text) when the name ends with ".pdf", written
// whole or not at all; "" when written, otherwise the message naming the file and the reason.
std::string WriteGraphPicture(CGView& view, const QString& path, QSize size);
// The picture at screen size onto the clipboard.
void CopyGraphPicture(CGView& view);

// "Сохранить график как изображение...": asks for the file, then the picture's size (askSize is
// given the screen size), writes it, and tells the user when it cannot. The dialog opens in the
// folder of the last picture written (folders, when given).
using AskPictureSize = std::function<std::optional<QSize>(QSize)>;
void SaveGraphPictureAs(CGView& view, UserInterface& ui, const AskPictureSize& askSize, FileFolders* folders = nullptr);

}  // namespace kolvat
