#pragma once

#include <QString>

// ps listings made up for the tests, in the two layouts devices print.

// Android 7 and older (toolbox): eight headings, but the state column has none, so
// each process line has nine fields.
inline const QString kToolboxListing =
    QStringLiteral("USER     PID   PPID  VSIZE  RSS     WCHAN    PC         NAME\n"
                   "root      1     0     8904   784   ffffffff 00000000 S /init\n"
                   "root      2     0     0      0     ffffffff 00000000 S kthreadd\n"
                   "system    567   120   800000 30000 ffffffff 00000000 S system_server\n"
                   "u0_a12    1234  120   912345 45678 ffffffff 00000000 S com.example.app\n"
                   "media     99    1     20000  3000  ffffffff 00000000 S /system/bin/media server\n");

// Android 8 and later (toybox) `ps -A`: nine headings, the header padded with blanks.
inline const QString kToyboxListing =
    QStringLiteral("USER           PID  PPID     VSZ    RSS WCHAN            ADDR S NAME                  \n"
                   "root             1     0 10904184 11976 do_epoll_wait       0 S init\n"
                   "root           100     2       0      0 kthreadd            0 S [kthreadd]\n"
                   "system         900   789 15000000 200000 do_epoll_wait      0 S system_server\n"
                   "u0_a45       23456   789 14500000 98000 do_epoll_wait       0 S com.Example.Mail\n");

// What the old toolbox `ps -A` prints: -A is taken as a name and matches nothing.
inline const QString kHeaderOnly = QStringLiteral("USER     PID   PPID  VSIZE  RSS     WCHAN    PC         NAME\n");
