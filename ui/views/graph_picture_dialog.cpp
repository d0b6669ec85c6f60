/*
 * Asks for the width and height of a graph picture. Two line edits, each followed by a unit label,
 * stand in a form. OK goes to Accept, which reads both through the field rules and closes the
 * dialog only when both are taken. AskPictureSizeOver turns the dialog into the AskPictureSize
 * question: one modal dialog per call, and no size when it is cancelled.
 */
#include "ui/views/graph_picture_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/regimes/level_conversions.h"
#include "ui/dialogs/dialog_parts.h"

namespace kolvat {

namespace {

constexpr std::size_t kSideChars = 6;

// The edit holds at most kEditTextLimit characters and is as wide as kSideChars zeros plus 16 px.
QLineEdit* SideEdit(int value, const char* objectName, const QString& name, QWidget* parent) {
  auto* edit = new QLineEdit(QString::number(value), parent);
  edit->setObjectName(QString::fromLatin1(objectName));
  edit->setMaxLength(static_cast<int>(kEditTextLimit));
  edit->setAccessibleName(name);
  edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QString(static_cast<int>(kSideChars), QLatin1Char('0'))) +
                        16);
  return edit;
}

// The edit followed by its unit.
QLayout* WithUnit(QLineEdit* edit, QWidget* parent) {
  auto* row = new QHBoxLayout;
  row->addWidget(edit);
  row->addWidget(new QLabel(QStringLiteral("пикс."), parent));
  row->addStretch();
  return row;
}

}  // namespace

GraphPictureDialog::GraphPictureDialog(QSize initial, UserInterface& ui, QWidget* parent)
    : QDialog(parent), ui_(ui), size_(initial) {
  setObjectName(QStringLiteral("GraphPictureDialog"));
  setWindowTitle(QStringLiteral("Размер изображения"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  width_ = SideEdit(initial.width(), "PictureWidth", QStringLiteral("Ширина, пикселей"), this);
  height_ = SideEdit(initial.height(), "PictureHeight", QStringLiteral("Высота, пикселей"), this);
  for (QLineEdit* edit : {width_, height_}) {
    auto* label = new QLabel(edit == width_ ? QStringLiteral("&Ширина:") : QStringLiteral("&Высота:"), this);
    label->setBuddy(edit);
    form->addRow(label, WithUnit(edit, this));
  }
  layout->addLayout(form);
  const OkCancelButtons buttons = MakeOkCancel(this, kCancelText);
  // OK runs Accept rather than closing, so a refused side keeps the dialog open.
  connect(buttons.ok, &QPushButton::clicked, this, &GraphPictureDialog::Accept);
  layout->addLayout(buttons.row);
  width_->setFocus();
  width_->selectAll();
}

void GraphPictureDialog::Accept() {
  const auto text = [](const QLineEdit* edit) { return edit->text().toStdString(); };
  int width = 0, height = 0;
  // Width is read before height: a refused width stops there, and size_ keeps its value.
  if (!TakeTyped(ui_, width_, IntegerFromText(text(width_), FieldKind::PictureWidth, "Ширина"), width)) return;
  if (!TakeTyped(ui_, height_, IntegerFromText(text(height_), FieldKind::PictureHeight, "Высота"), height)) return;
  // size_ is set only when both sides are taken, so a cancelled dialog's Size() is still the
  // initial size.
  size_ = QSize(width, height);
  accept();
}

AskPictureSize AskPictureSizeOver(QWidget* parent, UserInterface& ui) {
  // ui is captured by reference and must outlive the returned function.
  return [parent, &ui](QSize initial) -> std::optional<QSize> {
    GraphPictureDialog dialog(initial, ui, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Size();
  };
}

}  // namespace kolvat
