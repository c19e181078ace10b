#include "ui/save_png.h"

#include <QBuffer>
#include <QFile>

#include "files/files.h"

namespace drivolan::ui {

std::string SavePng(const QImage &image, const std::string &path) {
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return "the picture cannot be encoded as PNG";
    return ReplaceFile(path,
                       std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
}

std::string FileNameBytes(const QString &name) {
    return QFile::encodeName(name).toStdString();
}

} // namespace drivolan::ui
