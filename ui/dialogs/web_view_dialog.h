#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "core/web/web_settings.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace kolvat {

class UserInterface;

// "Веб-просмотр": the switch, the port, this computer only or the network, the HTTPS files, and
// on the network the access key as a link and a QR code. "Новый ключ" replaces the key at once
// through replaceKey (old links stop working), the rest is edited on a copy.
class WebViewDialog : public QDialog {
  Q_OBJECT
public:
  WebViewDialog(const WebSettings& settings, std::string status, std::vector<std::string> hosts,
                std::function<std::string()> replaceKey, UserInterface& ui, QWidget* parent = nullptr);

  // The fields as settings, sanitised.
  WebSettings Result() const;
  // The link shown now ("" while the view is off).
  QString LinkText() const;

private:
  void ShowLink();
  QLineEdit* PathRow(const QString& label, const QString& filter, QFormLayout* form);

  UserInterface& ui_;
  std::string key_;
  std::function<std::string()> replaceKey_;
  QCheckBox* enabled_ = nullptr;
  QSpinBox* port_ = nullptr;
  QRadioButton* local_ = nullptr;
  QRadioButton* network_ = nullptr;
  QComboBox* host_ = nullptr;
  QLineEdit* certFile_ = nullptr;
  QLineEdit* keyFile_ = nullptr;
  QLabel* link_ = nullptr;
  QLabel* qr_ = nullptr;
  QWidget* keyBox_ = nullptr;
};

}  // namespace kolvat
