// libFuzzer target for the job list file: the reader must never fail unsafely, and what it reads
// must write back to text that reads as the same jobs, whole (nothing to report), which the CSV
// export then writes whole. A reader of one list reads the same text as the open job; the reader
// that reports reads what the one that does not reads.
//   bash scripts/fuzz.sh job_list_reader
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "core/job_list.h"

namespace {

void checkCsv(const velmora::JobList& list)
{
    const std::string csv = velmora::jobListCsv(list);
    if (csv.compare(0, 3, "\xEF\xBB\xBF") != 0 || csv.size() < 5 || csv.compare(csv.size() - 2, 2, "\r\n") != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<velmora::JobBook> book;
    try {
        book = velmora::decodeJobBook(text);
    } catch (const std::exception&) {
    }
    std::optional<velmora::JobBook> reported;
    velmora::ReadReport report;
    try {
        reported = velmora::decodeJobBook(text, &report);
    } catch (const std::exception&) {
    }
    if (reported != book)
        std::abort();
    std::optional<velmora::JobList> one;
    try {
        one = velmora::decodeJobList(text);
    } catch (const std::exception&) {
    }
    if (book && !(one && *one == book->open))
        std::abort();  // what the file reads as, the older reader reads as its open job
    if (!book)
        return 0;
    const std::string written = velmora::encodeJobBook(*book);
    velmora::ReadReport again;
    if (velmora::decodeJobBook(written, &again) != *book || !again.complete()
        || velmora::decodeJobList(written) != book->open)
        std::abort();
    checkCsv(book->open);
    for (const velmora::JobList& job : book->others) {
        if (job.id == book->open.id)
            std::abort();
        checkCsv(job);
    }
    return 0;
}
