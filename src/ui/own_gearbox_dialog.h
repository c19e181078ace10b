// The dialog that makes a gearbox of the user's own: a name, an index of the
// catalogue to start from, and any ratio replaced (tooth counts or a decimal).
#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QDialog>

#include "compare/gearbox.h"

class QLabel;
class QLineEdit;

namespace drivolan::ui {

class OwnGearboxDialog : public QDialog {
    Q_OBJECT
public:
    // Keeps a gearbox; returns why it could not (the store's message), or
    // nothing once it is kept.
    using Saver = std::function<QString(const Gearbox &)>;

    explicit OwnGearboxDialog(const QString &startFrom, QWidget *parent = nullptr);

    // Save keeps the gearbox through `save` and stays open, with the message
    // under the boxes, when it cannot: every problem is shown in the dialog.
    void setSaver(Saver save) { save_ = std::move(save); }

    // Fills the ratios from the index in the "From" box; false when the
    // catalogue has no such index.
    bool fillFromIndex();
    // The gearbox the boxes describe, or nothing with the reason in `problem`.
    std::optional<Gearbox> gearbox(QString *problem) const;

    void accept() override;

private:
    QLineEdit *name_ = nullptr;
    QLineEdit *from_ = nullptr;
    std::array<QLineEdit *, kMaxGears> gears_{};
    QLineEdit *final_ = nullptr;
    QLabel *problem_ = nullptr;
    Saver save_;
};

} // namespace drivolan::ui
