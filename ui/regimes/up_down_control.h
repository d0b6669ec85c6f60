#pragma once

#include <QWidget>

class QToolButton;

namespace kolvat {

// A pair of arrow buttons, one above the other, with no value of its own: each click reports
// a step up (+1) or down (-1) to whoever keeps the value.
class UpDownControl : public QWidget {
  Q_OBJECT
public:
  explicit UpDownControl(QWidget* parent = nullptr);

  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }
  // Names the pair and each arrow after the value it steps ("… вверх", "… вниз").
  void SetAccessibleNames(const QString& value);

signals:
  void Stepped(int delta);

private:
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace kolvat
