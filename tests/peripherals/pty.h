#pragma once
// A pseudo-terminal pair standing for a serial cable: the program opens the device (the slave side), the
// test is the reader or printer on the master side. The test keeps the slave open too, so that what the
// program wrote stays readable after it closes the port.
#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace korvo::test {

class ParPty {
public:
    ParPty()
    {
        char nome[128] = {};
        if (openpty(&mestre_, &escravo_, nome, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        dispositivo_ = QString::fromLocal8Bit(nome);
        termios t;
        tcgetattr(escravo_, &t);
        cfmakeraw(&t);
        tcsetattr(escravo_, TCSANOW, &t);
    }
    ~ParPty()
    {
        if (mestre_ >= 0)
            ::close(mestre_);
        ::close(escravo_);
    }
    ParPty(const ParPty&) = delete;
    ParPty& operator=(const ParPty&) = delete;

    const QString& dispositivo() const { return dispositivo_; }

    // The cable pulled out: the device side reads an error from now on.
    void desliga()
    {
        ::close(mestre_);
        mestre_ = -1;
    }

    // What the device on the other side sends.
    void envia(const QByteArray& Dados)
    {
        ASSERT_EQ(::write(mestre_, Dados.constData(), size_t(Dados.size())), Dados.size());
    }

    // Everything the program sent and has not been read yet (the writer has finished).
    QByteArray recebido()
    {
        QByteArray r;
        pollfd p{mestre_, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            char buf[512];
            const ssize_t n = ::read(mestre_, buf, sizeof buf);
            if (n <= 0)
                break;
            r.append(buf, n);
        }
        return r;
    }

private:
    int mestre_ = -1, escravo_ = -1;
    QString dispositivo_;
};

} // namespace korvo::test
