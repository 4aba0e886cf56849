#include "send/response_document.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <stop_token>
#include <unordered_map>
#include <utility>

#include "request/markup_escape.h"

namespace qevxml {

namespace {

constexpr int kIndent = 2;
// Deeper levels line up with this one: indenting every level would make a deeply nested
// answer of some megabytes gigabytes of blanks.
constexpr std::size_t kDeepestIndent = 32;

// Appends the UTF-8 of the text without a temporary copy. In pieces: the room a piece may need
// is three times its length, and a huge text must not claim that all at once.
void AppendUtf8(std::string& out, QStringView text) {
    constexpr qsizetype kPiece = 1 << 16;
    QStringEncoder encoder(QStringConverter::Utf8);
    out.reserve(out.size() + static_cast<std::size_t>(text.size()));
    for (qsizetype at = 0; at < text.size(); at += kPiece) {
        const QStringView piece = text.mid(at, std::min(kPiece, text.size() - at));
        const std::size_t start = out.size();
        out.resize(start + static_cast<std::size_t>(encoder.requiredSpace(piece.size())));
        char* end = encoder.appendToBuffer(out.data() + start, piece);
        out.resize(static_cast<std::size_t>(end - out.data()));
    }
}

bool IsBlank(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// Where `from` is found after `at`, or the end.
std::size_t After(std::string_view body, std::size_t at, std::string_view from) {
    const std::size_t found = body.find(from, at);
    return found == std::string_view::npos ? body.size() : found + from.size();
}

// The end of a tag, past its '>' outside quotes, and the number of '=' outside quotes in it.
std::pair<std::size_t, std::size_t> TagEnd(std::string_view body, std::size_t at) {
    std::size_t equals = 0;
    char quote = 0;
    for (; at < body.size(); ++at) {
        const char c = body[at];
        if (quote != 0) {
            quote = c == quote ? char{0} : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '=') {
            ++equals;
        } else if (c == '>') {
            return {at + 1, equals};
        }
    }
    return {at, equals};
}

// The offset of the first start tag with more than kMostAttributes attributes, or npos. One
// pass over the markup, as a parser would see it in a well-formed body; the bytes of an ASCII
// superset or of UTF-16 alike.
std::size_t TagWithTooManyAttributes(std::string_view body) {
    std::size_t at = body.find('<');
    while (at < body.size()) {
        const std::string_view rest = body.substr(at);
        std::size_t next = 0;
        if (rest.starts_with("<!--")) {
            next = After(body, at + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            next = After(body, at + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            next = After(body, at + 2, "?>");
        } else {
            const auto [end, equals] = TagEnd(body, at + 1);
            if (equals > kMostAttributes && !rest.starts_with("<!") && !rest.starts_with("</")) {
                return at;
            }
            next = end;
        }
        at = body.find('<', next);
    }
    return std::string_view::npos;
}

std::string TooManyAttributesError(std::string_view body, std::size_t at) {
    const std::string_view before = body.substr(0, at);
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t column = lineStart == std::string_view::npos ? at + 1 : at - lineStart;
    return "line " + std::to_string(std::count(before.begin(), before.end(), '\n') + 1) +
           ", column " + std::to_string(column) + ": an element with more than " +
           std::to_string(kMostAttributes) + " attributes";
}

// One pass of the stream: the pretty text and the tree grow together, one method per kind of
// token. Read once.
class Reader {
  public:
    Reader(QXmlStreamReader& xml, std::stop_token stop) : xml_(xml), stop_(std::move(stop)) {}

    // A comment or instruction inside an element: its text is then not one string.
    bool MarkupInElements() const { return markupInElements_; }

    ResponseXml Read() {
        while (!xml_.atEnd() && error_.empty()) {
            if (stop_.stop_requested()) {
                return Failed("reading stopped");
            }
            Next(xml_.readNext());
        }
        return Finish();
    }

  private:
    struct Open {
        std::int32_t node = 0;
        std::size_t textStart = 0;  // its text so far in pendingText_
    };

    void Next(QXmlStreamReader::TokenType token) {
        switch (token) {
            case QXmlStreamReader::StartDocument:
                StartDocument();
                break;
            case QXmlStreamReader::StartElement:
                StartElement();
                break;
            case QXmlStreamReader::EndElement:
                EndElement();
                break;
            case QXmlStreamReader::Characters:
                Characters();
                break;
            case QXmlStreamReader::Comment:
                Comment();
                break;
            case QXmlStreamReader::ProcessingInstruction:
                ProcessingInstruction();
                break;
            case QXmlStreamReader::DTD:
                Dtd();
                break;
            case QXmlStreamReader::EntityReference:
                EntityReference();
                break;
            default:
                break;
        }
    }

    void StartDocument() {
        if (xml_.documentVersion().isEmpty()) {
            return;
        }
        out_ += "<?xml version=\"";
        AppendUtf8(out_, xml_.documentVersion());
        out_ += '"';
        if (!xml_.documentEncoding().isEmpty()) {
            out_ += " encoding=\"";
            AppendUtf8(out_, xml_.documentEncoding());
            out_ += '"';
        }
        if (xml_.isStandaloneDocument()) {
            out_ += " standalone=\"yes\"";
        }
        out_ += "?>";
    }

    void StartElement() {
        CloseTag();
        NewLine(open_.size());
        ResponseNode node;
        node.name = Intern(xml_.qualifiedName());
        node.parent = open_.empty() ? -1 : open_.back().node;
        out_ += '<';
        out_ += tree_.names[node.name];
        for (const QXmlStreamNamespaceDeclaration& declaration : xml_.namespaceDeclarations()) {
            out_ += " xmlns";
            if (!declaration.prefix().isEmpty()) {
                out_ += ':';
                AppendUtf8(out_, declaration.prefix());
            }
            out_ += "=\"";
            scratch_.clear();
            AppendUtf8(scratch_, declaration.namespaceUri());
            AppendXmlAttribute(out_, scratch_);
            out_ += '"';
        }
        node.firstAttribute = static_cast<std::uint32_t>(tree_.attributes.size());
        for (const QXmlStreamAttribute& attribute : xml_.attributes()) {
            AddAttribute(attribute);
        }
        node.attributeCount =
            static_cast<std::uint32_t>(tree_.attributes.size()) - node.firstAttribute;
        tagOpen_ = true;
        textLast_ = false;
        const auto index = static_cast<std::int32_t>(tree_.nodes.size());
        if (!open_.empty()) {
            ++tree_.nodes[static_cast<std::size_t>(open_.back().node)].childCount;
        }
        tree_.nodes.push_back(node);
        open_.push_back({index, pendingText_.size()});
    }

    void AddAttribute(const QXmlStreamAttribute& attribute) {
        ResponseAttribute added;
        added.name = Intern(attribute.qualifiedName());
        added.value.offset = tree_.text.size();
        AppendUtf8(tree_.text, attribute.value());
        added.value.size = tree_.text.size() - added.value.offset;
        tree_.attributes.push_back(added);
        out_ += ' ';
        out_ += tree_.names[added.name];
        out_ += "=\"";
        AppendXmlAttribute(out_, tree_.TextOf(added.value));
        out_ += '"';
    }

    void EndElement() {
        if (tagOpen_) {
            out_ += "/>";
            tagOpen_ = false;
        } else {
            if (!textLast_) {
                NewLine(open_.size() - 1);
            }
            out_ += "</";
            out_ += tree_.names[tree_.nodes[static_cast<std::size_t>(open_.back().node)].name];
            out_ += '>';
        }
        textLast_ = false;
        KeepText(open_.back());
        open_.pop_back();
    }

    // The element's text moves from the pending stack to the tree once it is whole.
    void KeepText(const Open& open) {
        TextSpan& text = tree_.nodes[static_cast<std::size_t>(open.node)].text;
        text.size = pendingText_.size() - open.textStart;
        if (text.size == 0) {
            return;
        }
        if (tree_.text.empty() && open.textStart == 0) {
            tree_.text.swap(pendingText_);  // one huge text is not copied
            pendingText_.clear();
            return;
        }
        text.offset = tree_.text.size();
        tree_.text.append(pendingText_, open.textStart);
        pendingText_.resize(open.textStart);
    }

    void Characters() {
        if (IsBlank(xml_.text()) && !xml_.isCDATA()) {
            return;
        }
        std::string& text = open_.empty() ? scratch_ : pendingText_;
        if (open_.empty()) {
            scratch_.clear();
        }
        const std::size_t start = text.size();
        AppendUtf8(text, xml_.text());
        const std::string_view added = std::string_view(text).substr(start);
        const bool inline_ = tagOpen_;
        CloseTag();
        if (!inline_) {
            NewLine(open_.size());
        }
        if (xml_.isCDATA()) {
            out_ += "<![CDATA[";
            out_ += added;
            out_ += "]]>";
        } else {
            AppendXmlText(out_, added);
        }
        textLast_ = inline_;
    }

    void Comment() {
        markupInElements_ = markupInElements_ || !open_.empty();
        CloseTag();
        NewLine(open_.size());
        out_ += "<!--";
        AppendUtf8(out_, xml_.text());
        out_ += "-->";
        textLast_ = false;
    }

    void ProcessingInstruction() {
        markupInElements_ = markupInElements_ || !open_.empty();
        CloseTag();
        NewLine(open_.size());
        out_ += "<?";
        AppendUtf8(out_, xml_.processingInstructionTarget());
        if (!xml_.processingInstructionData().isEmpty()) {
            out_ += ' ';
            AppendUtf8(out_, xml_.processingInstructionData());
        }
        out_ += "?>";
        textLast_ = false;
    }

    // The reader lets a document type declaration stand anywhere; XML allows one, before the
    // root element.
    void Dtd() {
        if (!tree_.nodes.empty() || dtdSeen_) {
            error_ =
                Where() +
                "a document type declaration out of place: one at most, before the root element";
            return;
        }
        dtdSeen_ = true;
        NewLine(0);
        AppendUtf8(out_, xml_.text());
    }

    void EntityReference() {
        CloseTag();
        out_ += '&';
        AppendUtf8(out_, xml_.name());
        out_ += ';';
        textLast_ = true;
    }

    std::string Where() const {
        return "line " + std::to_string(xml_.lineNumber()) + ", column " +
               std::to_string(xml_.columnNumber()) + ": ";
    }

    // A body that is not XML keeps neither text nor tree, only the reason.
    static ResponseXml Failed(std::string error) {
        ResponseXml result;
        result.error = std::move(error);
        return result;
    }

    ResponseXml Finish() {
        if (!error_.empty()) {
            return Failed(std::move(error_));
        }
        if (xml_.hasError()) {
            return Failed(Where() + xml_.errorString().toStdString());
        }
        if (tree_.nodes.empty()) {
            return Failed("no element");
        }
        ResponseXml result;
        result.wellFormed = true;
        if (!out_.empty()) {
            out_ += '\n';
        }
        result.pretty = std::move(out_);
        LayOutChildren();
        result.tree = std::move(tree_);
        return result;
    }

    // Document order puts every node after its parent and its elder siblings: a count, a sum
    // and one pass lay the runs out.
    void LayOutChildren() {
        std::uint32_t next = 0;
        for (ResponseNode& node : tree_.nodes) {
            node.firstChild = next;
            next += node.childCount;
            node.childCount = 0;
        }
        tree_.children.resize(next);
        for (std::size_t i = 1; i < tree_.nodes.size(); ++i) {
            ResponseNode& parent = tree_.nodes[static_cast<std::size_t>(tree_.nodes[i].parent)];
            tree_.children[parent.firstChild + parent.childCount++] = static_cast<std::int32_t>(i);
        }
    }

    void CloseTag() {
        if (tagOpen_) {
            out_ += '>';
            tagOpen_ = false;
        }
    }

    void NewLine(std::size_t depth) {
        if (!out_.empty()) {
            out_ += '\n';
        }
        out_.append(std::min(depth, kDeepestIndent) * kIndent, ' ');
    }

    std::uint32_t Intern(QStringView name) {
        scratch_.clear();
        AppendUtf8(scratch_, name);
        if (const auto found = index_.find(scratch_); found != index_.end()) {
            return found->second;
        }
        const auto id = static_cast<std::uint32_t>(tree_.names.size());
        tree_.names.push_back(scratch_);
        index_.emplace(scratch_, id);
        return id;
    }

    QXmlStreamReader& xml_;
    std::stop_token stop_;
    std::unordered_map<std::string, std::uint32_t> index_;
    std::string out_;
    ResponseTree tree_;
    std::vector<Open> open_;   // the elements not yet ended, outermost first
    std::string pendingText_;  // the open elements' texts, outermost first
    std::string scratch_;
    std::string error_;
    bool dtdSeen_ = false;
    bool markupInElements_ = false;
    bool tagOpen_ = false;   // "<name ..." written, '>' not yet
    bool textLast_ = false;  // the open element's text stands on its line
};

ResponseXml ReadBytes(std::string_view body, const std::stop_token& stop, bool& markupInElements) {
    if (const std::size_t at = TagWithTooManyAttributes(body); at != std::string_view::npos) {
        ResponseXml result;
        result.error = TooManyAttributesError(body, at);
        return result;
    }
    QXmlStreamReader xml(QByteArray::fromRawData(body.data(), static_cast<qsizetype>(body.size())));
    Reader reader(xml, stop);
    ResponseXml result = reader.Read();
    markupInElements = reader.MarkupInElements();
    return result;
}

// A text already decoded: its declaration's encoding (often "utf-16") no longer applies.
ResponseXml ReadText(std::string_view text, const std::stop_token& stop) {
    if (TagWithTooManyAttributes(text) != std::string_view::npos) {
        return {};
    }
    QXmlStreamReader xml(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return Reader(xml, stop).Read();
}

}  // namespace

ResponseDocument ParseResponse(std::string_view body, std::stop_token stop) {
    ResponseDocument document;
    bool markupInElements = false;
    document.shown = ReadBytes(body, stop, markupInElements);
    const ResponseTree& tree = document.shown.tree;
    // A wrapped document is the element's one string: a comment or instruction in it splits it.
    if (!document.shown.wellFormed || tree.nodes.size() != 1 || markupInElements) {
        return document;
    }
    const std::string_view text = tree.TextOf(tree.nodes[0]);
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || text[start] != '<') {
        return document;
    }
    ResponseXml inner = ReadText(text, stop);
    if (inner.wellFormed) {
        document.outer = std::move(document.shown);
        document.shown = std::move(inner);
        document.wrapped = true;
    }
    return document;
}

}  // namespace qevxml
