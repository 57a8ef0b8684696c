#pragma once

// QtTest, for the window tests: include this instead of <QTest>.
//
// QTRY_VERIFY, QTRY_VERIFY2 and QTRY_COMPARE (and their _WITH_TIMEOUT forms) are Qt's, except that
// the warnings of Qt's own waiting loop are kept out as those of Qt's headers are. Qt 6.8's loop
// narrows a std::chrono millisecond count to int, and GCC reports that at the place of use,
// although the code is Qt's and its include folders are system ones (clang does not). The
// expression under test is compiled once more outside the loop, by QVERIFY or QCOMPARE, with every
// warning on: nothing of ours is kept out. The QTRY_COMPARE_EQ family is left as Qt has it.

#include <QTest>

#define VIEWER_QT_TRY_LOOP(qt_try_impl)                                             \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wconversion\"") \
      qt_try_impl _Pragma("GCC diagnostic pop")

#undef QTRY_VERIFY_WITH_TIMEOUT
#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout)  \
  do {                                           \
    VIEWER_QT_TRY_LOOP(QTRY_IMPL(expr, timeout)) \
    QVERIFY(expr);                               \
  } while (false)

#undef QTRY_VERIFY2_WITH_TIMEOUT
#define QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, timeout) \
  do {                                                              \
    VIEWER_QT_TRY_LOOP(QTRY_IMPL(expr, timeout))                    \
    QVERIFY2(expr, messageExpression);                              \
  } while (false)

#undef QTRY_COMPARE_WITH_TIMEOUT
#define QTRY_COMPARE_WITH_TIMEOUT(expr, expected, timeout)       \
  do {                                                           \
    VIEWER_QT_TRY_LOOP(QTRY_IMPL((expr) == (expected), timeout)) \
    QCOMPARE(expr, expected);                                    \
  } while (false)
