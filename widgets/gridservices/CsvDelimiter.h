#pragma once
// The delimiter of a CSV file whose delimiter is not set (FieldDelimiter 0).
//
// Rules a user can check:
// - The candidates are ",", ";", "#", TAB, "|", "@", "*", "-", "+", "&". The records at the file's
//   start (up to 64 of them, up to 64 KB) are read with each as Python's csv module reads them
//   (CsvRecords.h). A candidate makes a table where its records agree: the same number of fields
//   (a record ending with the delimiter agrees with and without its empty last field), in at least
//   two records or the only one, in at least half of them.
// - Of the tables the one wins whose records agree most, weighed by how many of its fields look
//   like values: empty, a number ("-3,5", "1 234.5", "12%"), a date or time, a quoted field, or a
//   text holding no other of ",", ";", TAB, "|" (a comma before a blank is prose). On a tie the
//   earlier candidate wins. So "15,2;835,4" reads with ";", and ISO dates "2013-05-20,1.22" with ",".
// - Lines of one field above the table are titles ("Отчёт" over a ";" table), for ",", ";", TAB and
//   "|" only, and only above at least two records that agree. The others ("-", "+" ...) stand in
//   texts, codes and dates, and make a table only where every record agrees.
// - A number's sign that starts a field or follows a blank ("-3.5", "1.5 -0.3"), an exponent's sign
//   ("1.87e+01", numpy's savetxt) and a date that starts a field ("2026-12-15") are no delimiter for
//   the detection.
// - A "-" or "+" table whose records, read as one column, are all of one shape (runs of letters and
//   digits alike: "BG-01" over "BG-02", "+7-495-1234567", "1-2-3" over "4-5-6") is one column: the
//   sign joins the parts of each value.
// - In a TAB table commas stand in texts ("b,c"): they do not count against its fields, so TAB wins
//   over "," where both are in every line; a comma that starts or ends a field or stands beside
//   another (",1,,2") still counts. A file named as a TAB file (".tsv") with a TAB outside
//   quotes in every record is read at TAB.
// - Where no candidate makes a table: a file whose first record (with the lines a quoted field in it
//   runs over) holds text but no candidate outside quotes has one column ("Date" over 2026-12-15);
//   otherwise the first two lines decide as before: the first candidate with equal counts in both
//   (runs of an even length not counted), then with plain counts, then the largest count in either
//   line of one that stands in both ("-" and "+" never win this), "," when none.
#include <string_view>

namespace gridcsv {

// The delimiter the reader takes for a file whose text (without a byte-order mark, in the code page
// or UTF-8) starts so; character 0 for a one-column file.
// TabFile: the file is named as a TAB file (".tsv"), and TAB in its every record is its delimiter.
char DetectDelimiter(std::string_view Text, bool TabFile = false);
// Whether the character is one of the detection's candidates.
bool IsCandidate(char c);

}  // namespace gridcsv
