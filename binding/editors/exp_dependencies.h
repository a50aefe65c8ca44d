#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace zentrik {

// The expressions an expression depends on, directly or further down: for the names it refers
// to (direct), first everything each of them depends on, then the names themselves, each name
// once, ignoring letter case. refsOf gives the names that the current operands of the expressions
// of a name refer to. Every chain is followed to its end, also through cycles among other rows.
QStringList CompleteSonExps(const QStringList& direct,
                            const std::function<QStringList(const QString&)>& refsOf);

} // namespace zentrik
