// Adds entries to the history of a folder, as a second copy of the program would:
// velmora_history_writer <documents folder> <first id> <count>
#include <QCoreApplication>

#include "services/history_store.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    velmora::HistoryStore store{nullptr};
    store.load(args[1]);
    const qint64 first = args[2].toLongLong();
    for (qint64 id = first; id < first + args[3].toLongLong(); ++id) {
        velmora::HistoryEntry e;
        e.id = id;
        e.shapeId = "flatBar";
        store.add(e);
    }
    const auto entries = store.entries();
    return entries.empty() || entries.front().id != first + args[3].toLongLong() - 1 ? 1 : 0;
}
