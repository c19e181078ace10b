// The dialog that makes a gearbox of the user's own: a name, an index of the
// catalogue to start from, and any ratio replaced (tooth counts or a decimal).
#pragma once

#include <array>
#include <optional>

#include <QDialog>

#include "compare/gearbox.h"

class QLabel;
class QLineEdit;

namespace drivolan::ui {

class OwnGearboxDialog : public QDialog {
    Q_OBJECT
public:
    OwnGearboxDialog(const GearTables &tables, const QString &startFrom, QWidget *parent = nullptr);

    // Fills the ratios from the index in the "From" box; false when the
    // catalogue has no such index.
    bool fillFromIndex();
    // The gearbox the boxes describe, or nothing with the reason in `problem`.
    std::optional<Gearbox> gearbox(QString *problem) const;

    void accept() override;

private:
    const GearTables &tables_;
    QLineEdit *name_ = nullptr;
    QLineEdit *from_ = nullptr;
    std::array<QLineEdit *, kMaxGears> gears_{};
    QLineEdit *final_ = nullptr;
    QLabel *problem_ = nullptr;
};

} // namespace drivolan::ui
