// Where each line of an error report comes from, so that the window can point the user at the
// control to mend. request_builder.h gives these with every report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qevxml {

// The control whose text or state the user must mend. A rule about the request as a whole names
// the control the user would mend: no search criteria DUNS; more than one kind the second kind
// that has items; nothing requested RequestedData (the check boxes); wrong product
// ProductRequest; missing credentials UserID when it is empty, else Password; a start without
// companion StartDateTime; an end without start EndDateTime.
enum class ReportSubject {
    UserID,
    Password,
    ProductRequest,
    StartDateTime,
    EndDateTime,
    CurrentRegStatus,
    DUNS,
    CAGE,
    SSN,
    TIN,
    RequestedData
};

// One per report line, in the report's order. Lines and columns count from 1; a field's lines end
// at CR LF; columns and lengths count characters (code points), not bytes. Members that a kind
// does not use are 0 or empty. `text` views the values the report was built from: valid while
// those values live unchanged.
//
//   Field:               only `subject`.
//   IdentifierLength:    the first occurrence of the bad item in its box: its `line`, its place
//                        `entryInLine` among the line's entries (as ParseIdentifierList cuts
//                        them), or 0 when the line holds only this one entry; the `column` where
//                        the entry starts in its line, its `length`, and the entry as typed in
//                        `text`.
//   UnsendableCharacter: the field's first character that XML cannot carry: `line` and `column`
//                        (line 1 and the position in the whole text for single-line fields),
//                        `length` 1 and its `codePoint`; for a byte that is not UTF-8,
//                        `invalidByte` and the byte's value as `codePoint`.
//   DateTimeShape:       the field's whole text: `line` 1, `column` 1, `length` its characters.
//
// A DUNS box "123456789\r\n123456789,12,12" reports "12" once: {DUNS, IdentifierLength, line 2,
// entryInLine 2, column 11, length 2, text "12"}. A UserID "ab\x07" gives {UserID,
// UnsendableCharacter, line 1, column 3, length 1, codePoint 7}.
struct ReportOrigin {
    enum class Kind { Field, IdentifierLength, UnsendableCharacter, DateTimeShape };

    ReportSubject subject = ReportSubject::UserID;
    Kind kind = Kind::Field;
    std::size_t line = 0;
    std::size_t entryInLine = 0;
    std::size_t column = 0;
    std::size_t length = 0;
    std::string_view text{};
    std::uint32_t codePoint = 0;
    bool invalidByte = false;

    bool operator==(const ReportOrigin&) const = default;
};

// The origin of a line about a field or the request as a whole.
inline ReportOrigin FieldOrigin(ReportSubject subject) {
    ReportOrigin origin;
    origin.subject = subject;
    return origin;
}

}  // namespace qevxml
