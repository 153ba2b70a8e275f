// The key files' own Windows-1252 encoder against Qt's converter for the same code page, where Qt has one,
// and the decoder against the encoder.
#include "keyfile/windows1252.h"

#include <QStringEncoder>
#include <QTest>

namespace {

// badIndex counts UTF-16 units, not characters or bytes, and stays negative when the whole text
// could be encoded.
struct Encoded {
    QByteArray bytes;
    qsizetype badIndex = -1;
    bool ok() const { return badIndex < 0; }
};

// Hands the encoder a view of the string's own UTF-16 units, so surrogates reach it unchanged.
// ok() relies on the encoder's value for "nothing refused" being negative once it is cast to
// qsizetype.
Encoded encodeWindows1252(const QString& text) {
    const vulo::keyfile::Windows1252Encoding own = vulo::keyfile::encodeWindows1252(
        std::u16string_view(QStringView(text).utf16(), std::size_t(text.size())));
    return {QByteArray::fromStdString(own.bytes), qsizetype(own.badIndex)};
}

// fromStdString reads its input as UTF-8, so the decoder's result is taken as UTF-8 here, not as
// code page bytes.
QString decodeWindows1252(const QByteArray& bytes) {
    return QString::fromStdString(vulo::keyfile::decodeWindows1252(bytes.toStdString()));
}

// The five bytes the code page leaves undefined; Qt's converter maps the C1 controls of the same number
// to them, the own encoder refuses those characters.
bool isUndefinedByte(char16_t unit) {
    return unit == 0x81 || unit == 0x8D || unit == 0x8F || unit == 0x90 || unit == 0x9D;
}

} // namespace

class Windows1252Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void agreesWithQtOnEveryCharacterButTheFiveUndefinedBytes();
    // Qt Test runs the slot with the _data suffix first and then calls the slot of the plain name
    // once per row, so the two names must stay in step.
    void namesTheFirstCharacterTheCodePageLacks_data();
    void namesTheFirstCharacterTheCodePageLacks();
    void decodingGivesBackEveryByteTheCodePageDefines();
};

void Windows1252Test::agreesWithQtOnEveryCharacterButTheFiveUndefinedBytes() {
    if (!QStringEncoder("windows-1252").isValid()) {
        QSKIP("this Qt has no Windows-1252 converter (it is built without ICU), so there is nothing to "
              "compare");
    }
    int encodable = 0;
    // The counter is wider than a UTF-16 unit on purpose: a char16_t would wrap from 0xFFFF to 0
    // and the loop would not end. Lone surrogates are among the values, and both encoders have to
    // treat them alike.
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const QString text(QChar(static_cast<char16_t>(unit)));
        const Encoded own = encodeWindows1252(text);
        // A fresh converter for each character keeps an earlier error from showing in hasError().
        // Stateless makes a lone high surrogate an error at once instead of the start of a pair
        // continued in a later call.
        QStringEncoder qt("windows-1252", QStringEncoder::Flag::Stateless);
        // The conversion runs when the result becomes a QByteArray, so hasError() means something
        // only after this line.
        const QByteArray qtBytes = qt(text);
        const QString where = QStringLiteral("U+%1").arg(uint(unit), 4, 16, QLatin1Char('0'));
        if (isUndefinedByte(static_cast<char16_t>(unit))) {
            QVERIFY2(!own.ok() && own.badIndex == 0, qPrintable(where + " must be refused"));
            QVERIFY2(!qt.hasError() && qtBytes == QByteArray(1, char(unit)),
                     qPrintable(where + ": Qt no longer maps it to its byte; reconsider the decision"));
            continue;
        }
        QVERIFY2(own.ok() == !qt.hasError(),
                 qPrintable(where + (own.ok() ? " only ours encodes" : " only Qt's encodes")));
        if (own.ok()) {
            QVERIFY2(own.bytes == qtBytes,
                     qPrintable(where + ": " + own.bytes.toHex() + " against " + qtBytes.toHex()));
            ++encodable;
        }
    }
    // 256 byte values less the five undefined ones.
    QCOMPARE(encodable, 251);
}

void Windows1252Test::namesTheFirstCharacterTheCodePageLacks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("badIndex");
    QTest::newRow("all encodable") << QStringLiteral("Grüße € „Seite“ – 1\r\n") << -1;
    // Units 0 to 3 are a, b, c and the space, so the Cyrillic letter is at 4.
    QTest::newRow("Cyrillic letter") << QStringLiteral("abc Ж €") << 4;
    QTest::newRow("undefined byte's control") << QStringLiteral("ab\u0081c") << 2;
    // The emoji takes two UTF-16 units, 1 and 2; the index names the first of the pair.
    QTest::newRow("character outside the BMP") << QStringLiteral("a😀b") << 1;
}

void Windows1252Test::namesTheFirstCharacterTheCodePageLacks() {
    QFETCH(QString, text);
    QFETCH(int, badIndex);
    const Encoded own = encodeWindows1252(text);
    QCOMPARE(own.badIndex, qsizetype(badIndex));
    QCOMPARE(own.ok(), badIndex < 0);
    // A refused text yields no bytes at all, not the part before the bad character: "abc Ж €" must
    // not come back as "abc ".
    QCOMPARE(own.bytes.isEmpty(), badIndex >= 0 || text.isEmpty());
}

void Windows1252Test::decodingGivesBackEveryByteTheCodePageDefines() {
    for (int byte = 0; byte < 256; ++byte) {
        const QByteArray bytes(1, char(byte));
        const QString text = decodeWindows1252(bytes);
        const QString where = QStringLiteral("byte 0x%1").arg(byte, 2, 16, QLatin1Char('0'));
        QVERIFY2(text.size() == 1, qPrintable(where + " is no single character"));
        if (isUndefinedByte(char16_t(byte))) {
            // The replacement character is not in the code page, so these five bytes have no way
            // back and skip the round trip below.
            QVERIFY2(text.at(0) == QChar::ReplacementCharacter, qPrintable(where + " is undefined"));
            continue;
        }
        const Encoded back = encodeWindows1252(text);
        QVERIFY2(back.ok() && back.bytes == bytes,
                 qPrintable(where + " decodes to U+" + QString::number(text.at(0).unicode(), 16)));
    }
}

QTEST_GUILESS_MAIN(Windows1252Test)
#include "windows1252_test.moc"
