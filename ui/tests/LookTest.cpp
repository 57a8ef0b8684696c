// The project's own Windows-1251 table against the codec of Qt's ICU, where Qt has one: every byte
// decodes to the same character, but for the control characters, which decode to the space that a
// field shows for them, and every text encodes as Qt encodes it.
#include "ui/Look.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

namespace {

class LookTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void everyByteDecodesAsQtsCodecDecodesIt() {
    QStringDecoder codec("windows-1251");
    if (!codec.isValid()) {
      QSKIP("this Qt has no Windows-1251 codec (no ICU)");
    }
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      const QString decoded = codec.decode(QByteArrayView(&c, 1));
      QVERIFY2(!codec.hasError(), qPrintable(QString::number(byte, 16)));
      // QLineEdit shows a control character other than the tab as a space.
      const QString expected = byte < 0x20 && byte != '\t' ? QStringLiteral(" ") : decoded;
      QCOMPARE(look::FromWindows1251(std::string_view(&c, 1)), expected);
    }
  }

  void textsEncodeAsQtsCodecEncodesThem_data() {
    QTest::addColumn<QString>("text");
    // Decoded again, as a field shows it.
    QTest::addColumn<QString>("shown");
    QTest::newRow("cyrillic-and-latin") << QStringLiteral("Вопрос № 1: Ёлка, ёж «Ґ» — €")
                                        << QStringLiteral("Вопрос № 1: Ёлка, ёж «Ґ» — €");
    QTest::newRow("zero-byte-and-undefined-0x98") << QString::fromUtf16(u"a\u0000\u0098b", 4)
                                                  << QString::fromUtf16(u"a \u0098b", 4);
    QTest::newRow("tab-and-line-break") << QStringLiteral("a\tb\nc") << QStringLiteral("a\tb c");
    QTest::newRow("empty") << QString() << QString();
  }
  void textsEncodeAsQtsCodecEncodesThem() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QStringEncoder codec("windows-1251");
    if (!codec.isValid()) {
      QSKIP("this Qt has no Windows-1251 codec (no ICU)");
    }
    const QByteArray expected = codec.encode(text);
    QVERIFY(!codec.hasError());
    const std::optional<QByteArray> bytes = look::ToWindows1251(text);
    QVERIFY(bytes.has_value());
    QCOMPARE(*bytes, expected);
    QCOMPARE(look::FromWindows1251(
                 std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size()))),
             shown);
  }

  void charactersWithoutAByteAreRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("latin-a-with-macron") << QStringLiteral("abc\u0100");
    // One character here, but two UTF-16 units, neither of which has a byte.
    QTest::newRow("emoji-surrogate-pair") << QString::fromUtf16(u"x\U0001F600");
    QTest::newRow("lone-surrogate") << QString(QChar(0xD800));
    QTest::newRow("replacement-character") << QStringLiteral("\uFFFD");
  }
  void charactersWithoutAByteAreRefused() {
    QFETCH(QString, text);
    // One such character refuses the whole text: the abc in the first row yields no partial
    // result.
    QCOMPARE(look::ToWindows1251(text), std::nullopt);
  }
};

}  // namespace

// No application object is created, so tests added here cannot use widgets.
QTEST_APPLESS_MAIN(LookTest)
#include "LookTest.moc"
