#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "core/user_text.h"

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

// The user's text set inside the program's words (see core/user_text.h).
inline QString isolated(const QString& text)
{
    return qs(velmora::isolated(text.toStdString()));
}

inline QString isolated(std::string_view text)
{
    return qs(velmora::isolated(text));
}

} // namespace velmora::calculator_text
