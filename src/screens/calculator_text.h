#pragma once

#include <QString>
#include <string>
#include <string_view>

// Between the calculator's UTF-8 core and its Qt texts.
namespace velmora::calculator_text {

inline QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace velmora::calculator_text
