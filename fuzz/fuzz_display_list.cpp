// The display list under a random run of adds, filter changes and updates (whole or in
// steps, on one thread or several): after the last update its rows are exactly the records
// that pass the filter, in order, as one sequential pass over all records finds them, and
// between steps they are those of the tested prefix.

#include "FuzzCheck.h"

#include "uDisplayLogLineList.h"
#include "uLogFilter.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

namespace {

const char *const Samples[] = {
    "12-31 10:00:00.000  100  200 I Tag: body text",
    "12-31 10:00:00.001  101  201 E Other: error here",
    "12-31 10:00:00.002  100  202 W Tag  : warn",
    "--------- beginning of main",
    "12-31 10:00:00.003  102  203 D Tag: \357\273\277debug", // U+FEFF inside a body
    "garbage without fields",
};

void CheckRows(const TDisplayLogLineList &AList, const TLogFilter &AFilter)
{
    std::vector<std::int32_t> expected;
    for (std::int32_t i = 0; i < AList.NextDisplayLogLineNumber(); ++i)
        if (AFilter.IsMatch(AList.Lines(), RecordIndex{i}))
            expected.push_back(i);
    FUZZ_CHECK(static_cast<std::size_t>(AList.DisplayLogCount()) == expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r)
        FUZZ_CHECK(AList.GetIndexByRowIndex(RowIndex{static_cast<std::int32_t>(r)}).Value == expected[r]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    FuzzedDataProvider in(AData, ASize);
    TLogFilter filter;
    filter.SetLevel(TLogLevelSet::All());
    filter.SetUseAppName(true);
    filter.SetUseBodyName(true);
    TDisplayLogLineList list(&filter);
    list.SetMaxThreads(in.ConsumeIntegralInRange(1, 4));
    int notified = 0;
    list.SetOnChangeDisplayLog([&](TDisplayLogLineList &) { ++notified; });

    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0:
            list.AddUtf8(in.ConsumeRandomLengthString(200));
            break;
        case 1: {
            const std::string sample = Samples[in.ConsumeIntegralInRange<std::size_t>(0, std::size(Samples) - 1)];
            const int copies = in.ConsumeIntegralInRange(1, 3000);
            QStringList lines;
            for (int i = 0; i < copies; ++i)
                lines.append(QString::fromUtf8(sample));
            list.AddLines(lines);
            break;
        }
        case 2: {
            // A filter change: rows cleared and tested again from the first record.
            filter.SetFilter(QString::fromStdString(in.ConsumeRandomLengthString(20)));
            filter.SetUseAppName(in.ConsumeBool());
            filter.SetUseBodyName(in.ConsumeBool());
            filter.SetLevel(TLogLevelSet::FromBits(in.ConsumeIntegral<std::uint8_t>()));
            list.ClearDisplayLog();
            break;
        }
        case 3:
            list.UpdateDisplayLog();
            CheckRows(list, filter);
            break;
        case 4: {
            const int before = notified;
            const std::int32_t untested = list.UntestedCount();
            list.UpdateDisplayLogStep(in.ConsumeIntegralInRange(1, 5000));
            FUZZ_CHECK(untested == 0 || notified == before + 1);
            CheckRows(list, filter);
            break;
        }
        case 5: {
            TLogLineList more;
            more.AddUtf8(in.ConsumeRandomLengthString(100));
            more.AddUtf8(Samples[0]);
            if (in.ConsumeBool())
                list.AddRange(more);
            else
                list.AddRange(std::move(more));
            break;
        }
        case 6:
            if (in.ConsumeIntegralInRange(0, 7) == 0)
                list.ClearLog();
            break;
        case 7:
            list.AddLine(QString::fromUtf8(in.ConsumeRandomLengthString(100)));
            break;
        }
        FUZZ_CHECK(list.DisplayLogCount() <= list.NextDisplayLogLineNumber());
        FUZZ_CHECK(list.NextDisplayLogLineNumber() <= list.LogCount());
    }
    list.UpdateDisplayLog();
    FUZZ_CHECK(list.UntestedCount() == 0);
    CheckRows(list, filter);
    return 0;
}
