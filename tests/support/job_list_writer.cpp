// Edits the job list of a folder as a second copy of the program would, each edit saved in the
// background as the list screen saves it:
//   velmora_job_list_writer <documents folder> <edits>
// After each edit is on disk it prints "saved <n>", so a test that kills it knows what was written.
#include <QCoreApplication>
#include <QTest>
#include <cstdio>

#include "services/job_list_store.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    velmora::JobListStore store{nullptr};
    store.load(args[1]);
    const int edits = args[2].toInt();
    for (int n = 1; n <= edits; ++n) {
        store.setNote("edit " + std::to_string(n), velmora::Save::background);
        if (!QTest::qWaitFor([&] { return !store.hasUnsavedChanges(); }, 10000))
            return 1;
        std::printf("saved %d\n", n);
        std::fflush(stdout);
    }
    return 0;
}
