// The floor of bench_startup's start to the login: a plain Qt Widgets program on nothing but
// Qt, which opens the SQLite file named by its argument, reads a little of it and shows one
// dialog. When the dialog has first been painted it writes "shown" and ends, as the login left
// ends the program.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

class ShowWatch : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<QDialog*>(watched) && !mSeen) {
            mSeen = true;
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            QTimer::singleShot(0, watched, [dialog = qobject_cast<QDialog*>(watched)] { dialog->reject(); });
        }
        return false;
    }

private:
    bool mSeen = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
        if (!db.open())
            return 3;
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) || !query.next())
            return 4;
    }
    ShowWatch watch;
    app.installEventFilter(&watch);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Şifre"), &dialog));
    layout->addWidget(new QLineEdit(&dialog));
    layout->addWidget(new QPushButton(QStringLiteral("Login"), &dialog));
    return dialog.exec() == QDialog::Rejected ? 0 : 5;
}
