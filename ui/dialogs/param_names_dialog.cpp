/*
 * Shows a modal dialog over a NamesDialogModel, a copy of the long-name settings. A combo box
 * lists every name, and picking one selects it in the model. The rename button hands the typed
 * name to the model, which either refuses it with a message or takes it. Refill rebuilds the list
 * from the model, and Show copies the model's texts for the selected parameter into the name edit
 * and the three read-only fields. The constructor runs both once, so the dialog opens on the
 * model's current selection.
 */
#include "ui/dialogs/param_names_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/dialogs/dialog_parts.h"

namespace kolvat {

namespace {

// Builds one read-only fact field: a centred, sunken label showing "--" until Show fills it, at
// least as wide as three wide letters plus 8 pixels.
QLabel* Field(int id, QWidget* parent) {
  auto* label = WithId(new QLabel(QStringLiteral("--"), parent), id);
  label->setAlignment(Qt::AlignCenter);
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Sunken);
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("ЖЖЖ")) + 8);
  return label;
}

}  // namespace

ParamNamesDialog::ParamNamesDialog(const ParamNameSettings& names, const EepParams& params, UserInterface& ui,
                                   QWidget* parent)
    : QDialog(parent), model_(names), params_(params), ui_(ui) {
  setObjectName(QStringLiteral("143"));
  setModal(true);
  setWindowTitle(QStringLiteral("Установка длинных имен параметров"));

  choice_ = WithId(new QComboBox(this), 1238);
  choice_->setEditable(true);
  choice_->setInsertPolicy(QComboBox::NoInsert);  // its own edit field renames nothing
  choice_->setMaxVisibleItems(15);
  choice_->setMinimumContentsLength(16);
  name_ = WithId(new QLineEdit(this), 1239);
  auto* rename = WithId(new QPushButton(QStringLiteral("<-- Изменить Имя"), this), 1240);
  rename->setAutoDefault(false);
  nick_ = Field(1241, this);
  kind_ = Field(1243, this);
  index_ = Field(1242, this);

  // A negative index means no item is current; it is skipped so the model's selection is never set
  // to -1. Refill blocks this signal, so only the user's choice reaches here.
  connect(choice_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index < 0) return;
    model_.Select(index);
    Show();
  });
  connect(rename, &QPushButton::clicked, this, [this] {
    // A non-empty string from Rename is the reason the name was refused: the message is shown, the
    // edit is handed to FocusEdit, and the list and fields stay as they were. An empty string
    // means the model took the name, so the list is rebuilt to show it.
    if (const std::string refusal = model_.Rename(name_->text().toStdString()); !refusal.empty()) {
      ui_.MessageBox(refusal);
      FocusEdit(name_);
      return;
    }
    Refill();
    Show();
  });

  const OkCancelButtons buttons = MakeOkCancel(this);
  connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);

  // Row 0 holds the captions and row 1 the controls: the choice in column 0, the rename button in
  // column 1 and the name edit in column 2, so the button's arrow points from the edit toward the
  // list.
  auto* grid = new QGridLayout;
  const auto label = [this](const char* text, QWidget* buddy) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    l->setBuddy(buddy);
    return l;
  };
  grid->addWidget(label("Выбор параметра", choice_), 0, 0);
  grid->addWidget(choice_, 1, 0);
  grid->addWidget(label("Длинное имя", name_), 0, 2);
  grid->addWidget(rename, 1, 1);
  grid->addWidget(name_, 1, 2);
  auto* facts = new QGridLayout;
  const struct {
    const char* text;
    QLabel* field;
  } fields[] = {{"Ник", nick_}, {"Имя", kind_}, {"Номер", index_}};
  for (int c = 0; c < 3; ++c) {
    auto* head = label(fields[c].text, fields[c].field);
    head->setAlignment(Qt::AlignCenter);
    facts->addWidget(head, 0, c);
    facts->addWidget(fields[c].field, 1, c);
  }
  auto* all = new QVBoxLayout(this);
  all->addLayout(grid);
  all->addLayout(facts);
  all->addStretch();
  all->addLayout(buttons.row);

  Refill();
  Show();
}

// The blocker keeps clear and addItem from emitting currentIndexChanged. Without it, adding the
// first item to the emptied box would call Select(0) and lose the model's selection before
// setCurrentIndex restores it.
void ParamNamesDialog::Refill() {
  const QSignalBlocker quiet(choice_);
  choice_->clear();
  for (const std::string& n : model_.Names.ParamName) choice_->addItem(ToQt(n));
  choice_->setCurrentIndex(model_.Sel);
}

// The nick is looked up in params_, the parameters given to the constructor. The other texts come
// from the model alone. After a refused rename Show is not called, so the edit keeps the typed
// text.
void ParamNamesDialog::Show() {
  nick_->setText(ToQt(model_.NickText(params_)));
  index_->setText(ToQt(model_.IndexText()));
  kind_->setText(ToQt(model_.KindText()));
  name_->setText(ToQt(model_.NameText()));
}

}  // namespace kolvat
