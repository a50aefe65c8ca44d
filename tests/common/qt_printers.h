#pragma once

// GoogleTest shows values it has no printer for as raw bytes ("2-byte object <72-00>"); these print
// Qt's strings as quoted text instead. The build puts this header before every test source, so
// every test and every container of strings (QStringList, std::vector<QByteArray>) prints alike.

#include <QByteArray>
#include <QString>
#include <ostream>

void PrintTo(const QString& value, std::ostream* os);
void PrintTo(const QByteArray& value, std::ostream* os);
