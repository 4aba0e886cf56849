#include "send/response_document.h"

#include <QByteArray>
#include <QString>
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

void AppendEscaped(std::string& out, QStringView text, bool attribute) {
    const QByteArray bytes = text.toUtf8();
    const std::string_view utf8(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    attribute ? AppendXmlAttribute(out, utf8) : AppendXmlText(out, utf8);
}

bool IsBlank(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// One pass of the stream: the pretty text and the tree grow together, one method per kind of
// token. Read once.
class Reader {
  public:
    Reader(QXmlStreamReader& xml, std::stop_token stop) : xml_(xml), stop_(std::move(stop)) {}

    ResponseXml Read() {
        while (!xml_.atEnd()) {
            if (stop_.stop_requested()) {
                return Stopped();
            }
            switch (xml_.readNext()) {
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
        return Finish();
    }

  private:
    void StartDocument() {
        if (xml_.documentVersion().isEmpty()) {
            return;
        }
        out_ += "<?xml version=\"" + xml_.documentVersion().toString().toStdString() + "\"";
        if (!xml_.documentEncoding().isEmpty()) {
            out_ += " encoding=\"" + xml_.documentEncoding().toString().toStdString() + "\"";
        }
        if (xml_.isStandaloneDocument()) {
            out_ += " standalone=\"yes\"";
        }
        out_ += "?>";
    }

    void StartElement() {
        CloseTag();
        NewLine(open_.size());
        const std::string name = xml_.qualifiedName().toString().toStdString();
        out_ += '<' + name;
        ResponseNode node;
        node.name = Intern(name);
        node.parent = open_.empty() ? -1 : open_.back();
        for (const QXmlStreamNamespaceDeclaration& declaration : xml_.namespaceDeclarations()) {
            out_ += declaration.prefix().isEmpty()
                        ? std::string(" xmlns=\"")
                        : " xmlns:" + declaration.prefix().toString().toStdString() + "=\"";
            AppendEscaped(out_, declaration.namespaceUri(), true);
            out_ += '"';
        }
        for (const QXmlStreamAttribute& attribute : xml_.attributes()) {
            const std::string attributeName = attribute.qualifiedName().toString().toStdString();
            out_ += ' ' + attributeName + "=\"";
            AppendEscaped(out_, attribute.value(), true);
            out_ += '"';
            node.attributes.emplace_back(attributeName, attribute.value().toString().toStdString());
        }
        tagOpen_ = true;
        textLast_ = false;
        const auto index = static_cast<std::int32_t>(tree_.nodes.size());
        if (!open_.empty()) {
            OpenNode().children.push_back(index);
        }
        tree_.nodes.push_back(std::move(node));
        open_.push_back(index);
    }

    void EndElement() {
        if (tagOpen_) {
            out_ += "/>";
            tagOpen_ = false;
        } else {
            if (!textLast_) {
                NewLine(open_.size() - 1);
            }
            out_ += "</" + xml_.qualifiedName().toString().toStdString() + '>';
        }
        textLast_ = false;
        open_.pop_back();
    }

    void Characters() {
        if (IsBlank(xml_.text()) && !xml_.isCDATA()) {
            return;
        }
        const QStringView text = xml_.text();
        if (!open_.empty()) {
            OpenNode().text += text.toUtf8().toStdString();
        }
        const bool inline_ = tagOpen_;
        CloseTag();
        if (!inline_) {
            NewLine(open_.size());
        }
        if (xml_.isCDATA()) {
            out_ += "<![CDATA[" + text.toUtf8().toStdString() + "]]>";
        } else {
            AppendEscaped(out_, text, false);
        }
        textLast_ = inline_;
    }

    void Comment() {
        CloseTag();
        NewLine(open_.size());
        out_ += "<!--" + xml_.text().toUtf8().toStdString() + "-->";
        textLast_ = false;
    }

    void ProcessingInstruction() {
        CloseTag();
        NewLine(open_.size());
        out_ += "<?" + xml_.processingInstructionTarget().toString().toStdString();
        if (!xml_.processingInstructionData().isEmpty()) {
            out_ += ' ' + xml_.processingInstructionData().toString().toStdString();
        }
        out_ += "?>";
        textLast_ = false;
    }

    void Dtd() {
        NewLine(0);
        out_ += xml_.text().toUtf8().toStdString();
    }

    void EntityReference() {
        CloseTag();
        out_ += '&' + xml_.name().toString().toStdString() + ';';
        textLast_ = true;
    }

    // A body that is not XML keeps neither text nor tree, only the reason.
    static ResponseXml Stopped() {
        ResponseXml result;
        result.error = "reading stopped";
        return result;
    }

    ResponseXml Finish() {
        ResponseXml result;
        if (xml_.hasError() || tree_.nodes.empty()) {
            result.error = xml_.hasError() ? "line " + std::to_string(xml_.lineNumber()) +
                                                 ", column " + std::to_string(xml_.columnNumber()) +
                                                 ": " + xml_.errorString().toStdString()
                                           : std::string("no element");
            return result;
        }
        result.wellFormed = true;
        if (!out_.empty()) {
            out_ += '\n';
        }
        result.pretty = std::move(out_);
        result.tree = std::move(tree_);
        return result;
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

    ResponseNode& OpenNode() { return tree_.nodes[static_cast<std::size_t>(open_.back())]; }

    std::uint32_t Intern(const std::string& name) {
        const auto [at, added] =
            index_.try_emplace(name, static_cast<std::uint32_t>(tree_.names.size()));
        if (added) {
            tree_.names.push_back(name);
        }
        return at->second;
    }

    QXmlStreamReader& xml_;
    std::stop_token stop_;
    std::unordered_map<std::string, std::uint32_t> index_;
    std::string out_;
    ResponseTree tree_;
    std::vector<std::int32_t> open_;  // the elements not yet ended, outermost first
    bool tagOpen_ = false;            // "<name ..." written, '>' not yet
    bool textLast_ = false;           // the open element's text stands on its line
};

ResponseXml ReadBytes(std::string_view body, const std::stop_token& stop) {
    QXmlStreamReader xml(QByteArray::fromRawData(body.data(), static_cast<qsizetype>(body.size())));
    return Reader(xml, stop).Read();
}

// A text already decoded: its declaration's encoding (often "utf-16") no longer applies.
ResponseXml ReadText(const std::string& text, const std::stop_token& stop) {
    QXmlStreamReader xml(QString::fromUtf8(text));
    return Reader(xml, stop).Read();
}

// All of a node's text, its descendants' included in document order, joined by blanks.
// Iterative: a response may nest deeper than the stack would hold.
std::string TextContent(const ResponseTree& tree, const ResponseNode& node) {
    std::string text;
    std::vector<const ResponseNode*> pending = {&node};
    while (!pending.empty()) {
        const ResponseNode* next = pending.back();
        pending.pop_back();
        if (!next->text.empty()) {
            if (!text.empty()) {
                text += ' ';
            }
            text += next->text;
        }
        for (auto child = next->children.rbegin(); child != next->children.rend(); ++child) {
            pending.push_back(&tree.nodes[static_cast<std::size_t>(*child)]);
        }
    }
    return text;
}

}  // namespace

ResponseDocument ParseResponse(std::string_view body, std::stop_token stop) {
    ResponseDocument document;
    document.shown = ReadBytes(body, stop);
    const ResponseTree& tree = document.shown.tree;
    if (!document.shown.wellFormed || tree.nodes.size() != 1) {
        return document;
    }
    const std::string& text = tree.nodes[0].text;
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || text[start] != '<') {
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

RecordTable FindRecordTable(const ResponseTree& tree) {
    // The parent and name with the most children of that name.
    std::int32_t bestParent = -1;
    std::uint32_t bestName = 0;
    std::size_t bestCount = 1;
    std::unordered_map<std::uint32_t, std::size_t> counts;
    for (std::size_t parent = 0; parent < tree.nodes.size(); ++parent) {
        const ResponseNode& node = tree.nodes[parent];
        if (node.children.size() <= bestCount) {
            continue;
        }
        counts.clear();
        for (const std::int32_t child : node.children) {
            const std::uint32_t name = tree.nodes[static_cast<std::size_t>(child)].name;
            if (const std::size_t count = ++counts[name]; count > bestCount) {
                bestCount = count;
                bestParent = static_cast<std::int32_t>(parent);
                bestName = name;
            }
        }
    }
    RecordTable table;
    if (bestParent < 0) {
        return table;
    }
    table.recordName = tree.names[bestName];
    std::unordered_map<std::string, std::size_t> columnOf;
    const auto column = [&](const std::string& name) {
        const auto [at, added] = columnOf.try_emplace(name, table.columns.size());
        if (added) {
            table.columns.push_back(name);
        }
        return at->second;
    };
    std::vector<std::vector<std::pair<std::size_t, std::string>>> cells;
    for (const std::int32_t child : tree.nodes[static_cast<std::size_t>(bestParent)].children) {
        const ResponseNode& record = tree.nodes[static_cast<std::size_t>(child)];
        if (record.name != bestName) {
            continue;
        }
        auto& row = cells.emplace_back();
        for (const auto& [name, value] : record.attributes) {
            row.emplace_back(column("@" + name), value);
        }
        if (record.children.empty()) {
            row.emplace_back(column(table.recordName), record.text);
        }
        for (const std::int32_t field : record.children) {
            const ResponseNode& node = tree.nodes[static_cast<std::size_t>(field)];
            row.emplace_back(column(tree.NameOf(node)), TextContent(tree, node));
        }
    }
    for (const auto& row : cells) {
        std::vector<std::string>& values = table.rows.emplace_back(table.columns.size());
        for (const auto& [at, value] : row) {
            // A field named twice in one record keeps both values.
            values[at] = values[at].empty() ? value : values[at] + "; " + value;
        }
    }
    return table;
}

namespace {

void AppendCsvField(std::string& csv, const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        csv += field;
        return;
    }
    csv += '"';
    for (const char character : field) {
        if (character == '"') {
            csv += '"';
        }
        csv += character;
    }
    csv += '"';
}

void AppendCsvRow(std::string& csv, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            csv += ',';
        }
        AppendCsvField(csv, fields[i]);
    }
    csv += "\r\n";
}

}  // namespace

std::string ToCsv(const RecordTable& table) {
    std::string csv;
    AppendCsvRow(csv, table.columns);
    for (const std::vector<std::string>& row : table.rows) {
        AppendCsvRow(csv, row);
    }
    return csv;
}

}  // namespace qevxml
