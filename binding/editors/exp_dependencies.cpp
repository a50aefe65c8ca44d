/*
 * Flattens a graph of name references into one list by walking it depth first. Each direct name
 * starts a walk, and the walks share one set of expanded names and one result list.
 */
#include "binding/editors/exp_dependencies.h"

#include <QSet>

namespace zentrik {

namespace {

void AddOnce(QStringList& all, const QString& name) {
    if (!all.contains(name, Qt::CaseInsensitive))
        all << name;
}

void AddBelow(const QString& name, const std::function<QStringList(const QString&)>& refsOf,
              QSet<QString>& expanded, QStringList& all) {
    if (expanded.contains(name.toLower()))
        return;
    // Marked before descending, so a cycle such as A to B to A ends at the second A.
    expanded.insert(name.toLower());
    const QStringList refs = refsOf(name);
    for (const QString& ref : refs)
        AddBelow(ref, refsOf, expanded, all);
    // Added after the walks below them: if A refers to B and B to C, direct name A gives C, B, A.
    for (const QString& ref : refs)
        AddOnce(all, ref);
}

} // namespace

QStringList CompleteSonExps(const QStringList& direct,
                            const std::function<QStringList(const QString&)>& refsOf) {
    QStringList all;
    QSet<QString> expanded;
    for (const QString& name : direct)
        AddBelow(name, refsOf, expanded, all);
    for (const QString& name : direct)
        AddOnce(all, name);
    return all;
}

} // namespace zentrik
