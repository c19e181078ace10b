// Pictures written as PNG files: encoded in memory, then written by
// ReplaceFile (files/files.h), so that a failed write leaves any old file as
// it was and a FIFO or a device is never replaced. The file name is the
// system's bytes: Qt would replace bytes that are not UTF-8 in a QString name.
#pragma once

#include <QImage>
#include <QString>

#include <string>

#include "stores/message_error.h"

namespace drivolan::ui {

// Returns the reason of a failure, or nothing when the file is written.
Problem SavePng(const QImage &image, const std::string &path);

// The system's bytes of a file name that Qt holds.
std::string FileNameBytes(const QString &name);

// A file name offered for what is saved, made from what it shows ("X53 -
// RENAULT 19.csv"): characters that a file name cannot hold on some system
// become '-', and `fallback` stands in for an empty title.
QString OfferedFileName(QString title, const QString &fallback, const QString &suffix);

} // namespace drivolan::ui
