/*
 * Builds the form for a gearbox of the user's own and turns its text boxes into a Gearbox. The
 * boxes can first be filled from a catalogue entry. On Save their texts pass through gearbox() to
 * the core's OwnGearboxOf, and the result goes to the save_ callback if one is set. A message from
 * any of these steps is shown in problem_, and on Save it keeps the dialog open with the texts as
 * typed.
 */
#include "ui/own_gearbox_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "compare/store.h"

namespace drivolan::ui {

OwnGearboxDialog::OwnGearboxDialog(const QString &startFrom, QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("New gearbox of your own"));
    auto *form = new QFormLayout(this);
    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("Edit_Own_Name"));
    name_->setMaxLength(static_cast<int>(kMaxGearboxName));
    name_->setPlaceholderText(QStringLiteral("such as my JB3 4.21"));
    form->addRow(QStringLiteral("&Name:"), name_);
    auto *fromRow = new QHBoxLayout;
    from_ = new QLineEdit(startFrom);
    from_->setObjectName(QStringLiteral("Edit_Own_From"));
    auto *fill = new QPushButton(QStringLiteral("&Take its ratios"));
    fill->setObjectName(QStringLiteral("Button_Own_Fill"));
    // Push buttons in a dialog are auto-default, so without this Enter in a text box could take
    // the ratios instead of saving.
    fill->setAutoDefault(false);
    fromRow->addWidget(from_, 1);
    fromRow->addWidget(fill);
    // A caption beside a row of two has no control to take its mnemonic:
    // it goes to the index box.
    auto *fromLabel = new QLabel(QStringLiteral("&From index:"));
    fromLabel->setBuddy(from_);
    from_->setAccessibleName(QStringLiteral("From index"));
    form->addRow(fromLabel, fromRow);
    // One label per gear, read by index up to kMaxGears - 1, so the list must grow with that
    // constant.
    static const char *const kGearLabels[] = {
        "&1st gear:", "&2nd gear:", "&3rd gear:", "&4th gear:", "&5th gear:", "&6th gear:"};
    for (int g = 0; g < kMaxGears; ++g) {
        gears_[static_cast<std::size_t>(g)] = new QLineEdit;
        gears_[static_cast<std::size_t>(g)]->setObjectName(
            QStringLiteral("Edit_Own_Gear%1").arg(g + 1));
        form->addRow(QString::fromLatin1(kGearLabels[g]), gears_[static_cast<std::size_t>(g)]);
    }
    final_ = new QLineEdit;
    final_->setObjectName(QStringLiteral("Edit_Own_Final"));
    form->addRow(QStringLiteral("Final &drive:"), final_);
    auto *hint = new QLabel(QStringLiteral(
        "Ratios as tooth counts (41/11) or decimals (3.727); leave the gears it lacks empty."));
    hint->setWordWrap(true);
    form->addRow(hint);
    problem_ = new QLabel;
    problem_->setObjectName(QStringLiteral("Label_Own_Problem"));
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #b00000"));
    form->addRow(problem_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    // accept() is virtual, so Save runs the override below, with its checks, before the dialog can
    // close.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(fill, &QPushButton::clicked, this, [this] {
        if (!fillFromIndex())
            problem_->setText(
                QStringLiteral("The catalogue has no index \u201c%1\u201d.").arg(from_->text()));
    });
    // Comes last because the fill writes to the gear boxes, final_ and problem_, which must exist
    // by then.
    if (!startFrom.isEmpty())
        fillFromIndex();
}

// An unknown index returns false before any box is touched, so typed ratios survive and the caller
// decides on a message. A match overwrites every ratio box but leaves name_ alone.
bool OwnGearboxDialog::fillFromIndex() {
    const auto box = FindCatalogueGearbox(from_->text().toStdString());
    if (!box)
        return false;
    for (int g = 0; g < kMaxGears; ++g)
        gears_[static_cast<std::size_t>(g)]->setText(
            QString::fromStdString(box->gears[static_cast<std::size_t>(g)]).trimmed());
    final_->setText(QString::fromStdString(box->finalDrive).trimmed());
    // The entry's own name replaces the typed index, and gearbox() later passes it on as
    // texts.from.
    from_->setText(QString::fromStdString(box->name));
    problem_->clear();
    return true;
}

// Writes to problem only on failure, so the pointer must be valid and the caller's string should
// start empty.
std::optional<Gearbox> OwnGearboxDialog::gearbox(QString *problem) const {
    // The core's rules, as the web page's dialog uses them: every box that
    // cannot be read is named at once, one line each.
    OwnGearboxTexts texts;
    texts.name = name_->text().toStdString();
    texts.from = from_->text().toStdString();
    for (int g = 0; g < kMaxGears; ++g)
        texts.gears[static_cast<std::size_t>(g)] =
            gears_[static_cast<std::size_t>(g)]->text().toStdString();
    texts.finalDrive = final_->text().toStdString();
    try {
        return OwnGearboxOf(texts);
    } catch (const StoreError &e) {
        *problem = QString::fromStdString(e.message());
        return std::nullopt;
    }
}

void OwnGearboxDialog::accept() {
    QString problem;
    const std::optional<Gearbox> box = gearbox(&problem);
    // A gearbox that could not be read never reaches save_, whose empty answer means success.
    if (box && save_)
        problem = save_(*box);
    if (!problem.isEmpty()) {
        problem_->setText(problem);
        return;
    }
    QDialog::accept();
}

} // namespace drivolan::ui
