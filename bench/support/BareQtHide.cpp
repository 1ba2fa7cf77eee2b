// The yardstick of the password's exposure: a bare program linked with Qt's widgets,
// as tlyview is, that first clears the values of its arguments, as tlyview does, and
// then waits to be stopped. What it takes to reach that is the system loading Qt.

#include <QApplication>

#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        explicit_bzero(argv[i], std::strlen(argv[i]));
    // Never made: it keeps the widgets' library among the loaded ones.
    if (argc < 0)
        QApplication application(argc, argv);
    ::pause();
    return 0;
}
