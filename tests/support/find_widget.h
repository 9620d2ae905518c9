#pragma once

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

namespace corvella::testing {

// Finds a child by object name and type; fails the test clearly when it is missing.
template <typename T> T* findNamed(const QObject& parent, const char* objectName)
{
    T* found = parent.findChild<T*>(QString::fromUtf8(objectName));
    EXPECT_NE(found, nullptr) << "no " << T::staticMetaObject.className() << " named \""
                              << objectName << "\"";
    if (!found)
        throw std::runtime_error(std::string("missing widget ") + objectName);
    return found;
}

} // namespace corvella::testing
