#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace kolvat {

class CRS;
class UserInterface;

// Dialog 130, the serial port's settings: the port number, the baud rate and the message switch,
// the ports found on the machine, and closing the port. OK stores the values and opens the
// chosen port; Cancel stores nothing. Every control's object name is its numeric id.
class PortSettingsDialog : public QDialog {
  Q_OBJECT
public:
  // Appends the names to offer and returns how many; the port's own ListPorts unless given.
  using PortLister = std::function<int(std::vector<std::string>&)>;

  // The single entry of an empty list.
  static constexpr const char* kNoPortsText = "Нет СОМ портов";

  PortSettingsDialog(CRS& port, UserInterface& ui, QWidget* parent = nullptr, PortLister lister = {});

  // The port number a list entry stands for. "COM3" gives 3 (the integer from the fourth
  // character on, 0 when none is there); /dev/ttyS2 is COM3 and gives 3; another device (a USB
  // adapter) has no number and keeps the stored one; the empty list's entry gives -1.
  static int PortNumberOf(const QString& entry, int stored);

private:
  void Accept();
  void SelectionChanged();
  // Reads both edits, the port number first; at the first bad value shows why, puts the focus
  // there and returns false.
  bool ReadEdits();

  CRS& port_;
  UserInterface& ui_;
  QLineEdit* portEdit_ = nullptr;
  QLineEdit* baudEdit_ = nullptr;
  QCheckBox* messages_ = nullptr;
  QListWidget* ports_ = nullptr;
  int portNumber_ = 0;
  int baudRate_ = 0;
};

}  // namespace kolvat
