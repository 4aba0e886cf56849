#include "send/response_document.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <algorithm>
#include <unordered_map>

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

class Reader {
  public:
    explicit Reader(QXmlStreamReader& xml) : xml_(xml) {}

    ResponseXml Read() {
        ResponseXml result;
        std::string& out = result.pretty;
        std::vector<std::int32_t> open;
        bool tagOpen = false;   // "<name ..." written, '>' not yet
        bool textLast = false;  // the open element's text stands on its line
        const auto closeTag = [&] {
            if (tagOpen) {
                out += '>';
                tagOpen = false;
            }
        };
        const auto newLine = [&](std::size_t depth) {
            if (!out.empty()) {
                out += '\n';
            }
            out.append(std::min(depth, kDeepestIndent) * kIndent, ' ');
        };
        while (!xml_.atEnd()) {
            switch (xml_.readNext()) {
                case QXmlStreamReader::StartDocument:
                    if (!xml_.documentVersion().isEmpty()) {
                        out += "<?xml version=\"" +
                               xml_.documentVersion().toString().toStdString() + "\"";
                        if (!xml_.documentEncoding().isEmpty()) {
                            out += " encoding=\"" +
                                   xml_.documentEncoding().toString().toStdString() + "\"";
                        }
                        if (xml_.isStandaloneDocument()) {
                            out += " standalone=\"yes\"";
                        }
                        out += "?>";
                    }
                    break;
                case QXmlStreamReader::StartElement: {
                    closeTag();
                    newLine(open.size());
                    const std::string name = xml_.qualifiedName().toString().toStdString();
                    out += '<' + name;
                    ResponseNode node;
                    node.name = Intern(result.tree, name);
                    node.parent = open.empty() ? -1 : open.back();
                    for (const QXmlStreamNamespaceDeclaration& declaration :
                         xml_.namespaceDeclarations()) {
                        out +=
                            declaration.prefix().isEmpty()
                                ? std::string(" xmlns=\"")
                                : " xmlns:" + declaration.prefix().toString().toStdString() + "=\"";
                        AppendEscaped(out, declaration.namespaceUri(), true);
                        out += '"';
                    }
                    for (const QXmlStreamAttribute& attribute : xml_.attributes()) {
                        const std::string attributeName =
                            attribute.qualifiedName().toString().toStdString();
                        out += ' ' + attributeName + "=\"";
                        AppendEscaped(out, attribute.value(), true);
                        out += '"';
                        node.attributes.emplace_back(attributeName,
                                                     attribute.value().toString().toStdString());
                    }
                    tagOpen = true;
                    textLast = false;
                    const auto index = static_cast<std::int32_t>(result.tree.nodes.size());
                    if (!open.empty()) {
                        result.tree.nodes[static_cast<std::size_t>(open.back())].children.push_back(
                            index);
                    }
                    result.tree.nodes.push_back(std::move(node));
                    open.push_back(index);
                    break;
                }
                case QXmlStreamReader::EndElement:
                    if (tagOpen) {
                        out += "/>";
                        tagOpen = false;
                    } else {
                        if (!textLast) {
                            newLine(open.size() - 1);
                        }
                        out += "</" + xml_.qualifiedName().toString().toStdString() + '>';
                    }
                    textLast = false;
                    open.pop_back();
                    break;
                case QXmlStreamReader::Characters: {
                    if (IsBlank(xml_.text()) && !xml_.isCDATA()) {
                        break;
                    }
                    const QStringView text = xml_.text();
                    if (!open.empty()) {
                        std::string& own =
                            result.tree.nodes[static_cast<std::size_t>(open.back())].text;
                        own += text.toUtf8().toStdString();
                    }
                    const bool inline_ = tagOpen;
                    closeTag();
                    if (!inline_) {
                        newLine(open.size());
                    }
                    if (xml_.isCDATA()) {
                        out += "<![CDATA[" + text.toUtf8().toStdString() + "]]>";
                    } else {
                        AppendEscaped(out, text, false);
                    }
                    textLast = inline_;
                    break;
                }
                case QXmlStreamReader::Comment:
                    closeTag();
                    newLine(open.size());
                    out += "<!--" + xml_.text().toUtf8().toStdString() + "-->";
                    textLast = false;
                    break;
                case QXmlStreamReader::ProcessingInstruction:
                    closeTag();
                    newLine(open.size());
                    out += "<?" + xml_.processingInstructionTarget().toString().toStdString();
                    if (!xml_.processingInstructionData().isEmpty()) {
                        out += ' ' + xml_.processingInstructionData().toString().toStdString();
                    }
                    out += "?>";
                    textLast = false;
                    break;
                case QXmlStreamReader::DTD:
                    newLine(0);
                    out += xml_.text().toUtf8().toStdString();
                    break;
                case QXmlStreamReader::EntityReference:
                    closeTag();
                    out += '&' + xml_.name().toString().toStdString() + ';';
                    textLast = true;
                    break;
                default:
                    break;
            }
        }
        if (xml_.hasError() || result.tree.nodes.empty()) {
            result.wellFormed = false;
            result.error = xml_.hasError() ? "line " + std::to_string(xml_.lineNumber()) +
                                                 ", column " + std::to_string(xml_.columnNumber()) +
                                                 ": " + xml_.errorString().toStdString()
                                           : std::string("no element");
            result.pretty.clear();
            result.tree = {};
            return result;
        }
        result.wellFormed = true;
        if (!out.empty()) {
            out += '\n';
        }
        return result;
    }

  private:
    std::uint32_t Intern(ResponseTree& tree, const std::string& name) {
        const auto [at, added] =
            index_.try_emplace(name, static_cast<std::uint32_t>(tree.names.size()));
        if (added) {
            tree.names.push_back(name);
        }
        return at->second;
    }

    QXmlStreamReader& xml_;
    std::unordered_map<std::string, std::uint32_t> index_;
};

ResponseXml ReadBytes(std::string_view body) {
    QXmlStreamReader xml(QByteArray::fromRawData(body.data(), static_cast<qsizetype>(body.size())));
    return Reader(xml).Read();
}

// A text already decoded: its declaration's encoding (often "utf-16") no longer applies.
ResponseXml ReadText(const std::string& text) {
    QXmlStreamReader xml(QString::fromUtf8(text));
    return Reader(xml).Read();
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

ResponseDocument ParseResponse(std::string_view body) {
    ResponseDocument document;
    document.shown = ReadBytes(body);
    const ResponseTree& tree = document.shown.tree;
    if (!document.shown.wellFormed || tree.nodes.size() != 1) {
        return document;
    }
    const std::string& text = tree.nodes[0].text;
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || text[start] != '<') {
        return document;
    }
    ResponseXml inner = ReadText(text);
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
