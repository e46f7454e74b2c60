// Renders an SVG at the usual Windows icon sizes and writes them as one .ico file (PNG
// entries, which Windows reads since Vista). Used by scripts/make-windows-icons.sh.
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

// Appends the low 16 bits of V with the low byte first, whatever the host's byte order, because
// ICO fields are little-endian: 256 becomes the bytes 00 01.
void Put16(QByteArray &Out, int V)
{
    Out.append(static_cast<char>(V & 0xff));
    Out.append(static_cast<char>((V >> 8) & 0xff));
}

// Sends the low half through Put16 before the high half, which keeps the whole value
// little-endian.
void Put32(QByteArray &Out, qint64 V)
{
    Put16(Out, static_cast<int>(V & 0xffff));
    Put16(Out, static_cast<int>((V >> 16) & 0xffff));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication App(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: svg2ico in.svg out.ico\n");
        return 2;
    }
    QSvgRenderer Svg(QString::fromLocal8Bit(argv[1]));
    if (!Svg.isValid())
        return 1;
    const int Sizes[] = {16, 24, 32, 48, 64, 128, 256};
    QList<QByteArray> Pngs;
    for (const int Size : Sizes) {
        QImage Image(Size, Size, QImage::Format_ARGB32);
        Image.fill(Qt::transparent);
        QPainter Painter(&Image);
        Painter.setRenderHint(QPainter::Antialiasing);
        Svg.render(&Painter);
        // Painting must be finished before the image is saved, and Painter itself lives on until
        // the end of the loop body.
        Painter.end();
        QByteArray Png;
        QBuffer Buffer(&Png);
        Buffer.open(QIODevice::WriteOnly);
        Image.save(&Buffer, "PNG");
        Pngs.append(Png);
    }
    QByteArray Ico;
    Put16(Ico, 0);
    Put16(Ico, 1); // icon
    Put16(Ico, static_cast<int>(Pngs.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per image, so with seven
    // sizes the first offset is 6 + 16 * 7 = 118.
    qint64 Offset = 6 + 16 * Pngs.size();
    for (int I = 0; I < Pngs.size(); ++I) {
        const int Size = Sizes[I];
        Ico.append(static_cast<char>(Size >= 256 ? 0 : Size)); // 0 means 256
        Ico.append(static_cast<char>(Size >= 256 ? 0 : Size));
        Ico.append('\0'); // no palette
        Ico.append('\0');
        Put16(Ico, 1);  // planes
        Put16(Ico, 32); // bits per pixel
        Put32(Ico, Pngs[I].size());
        Put32(Ico, Offset);
        Offset += Pngs[I].size();
    }
    // The data must follow in the order of the entries, since each offset was summed in that
    // order.
    for (const QByteArray &Png : Pngs)
        Ico += Png;
    QFile Out(QString::fromLocal8Bit(argv[2]));
    return Out.open(QIODevice::WriteOnly) && Out.write(Ico) == Ico.size() ? 0 : 1;
}
