// The one rule both programs use for a dotted IPv4 address and a TCP port in a setting.
#include <gtest/gtest.h>

#include "EnderecoRede.h"

namespace {

TEST(EnderecoRede, Ipv4DeQuatroPartesDe0a255) {
    struct Caso {
        const char* texto;
        const char* normal;  // nullptr: refused
    };
    // Leading zeros are accepted and dropped from the normal form, but a part longer than three
    // digits, a sign, a space, a non-ASCII digit or an empty part is refused.
    const Caso casos[] = {
        {"192.168.0.10", "192.168.0.10"},
        {"0.0.0.0", "0.0.0.0"},
        {"255.255.255.255", "255.255.255.255"},
        {"010.001.2.3", "10.1.2.3"},
        {"300.1.1.1", nullptr},
        {"1.2.3.256", nullptr},
        {"127.58.7.", nullptr},
        {".1.2.3", nullptr},
        {"1.2.3", nullptr},
        {"1.2.3.4.5", nullptr},
        {"1.2.3.0004", nullptr},
        {"1.2.3.-4", nullptr},
        {" 1.2.3.4", nullptr},
        {"1.2.3.x", nullptr},
        {"1.2.3.٣", nullptr},
        {"", nullptr},
        {"...", nullptr},
    };
    for (const Caso& c : casos) {
        const auto ip = EnderecoRede::Ipv4(QString::fromUtf8(c.texto));
        if (!c.normal) {
            EXPECT_FALSE(ip) << c.texto;
            // Ipv4Numero must refuse exactly the texts Ipv4 refuses, so the two functions stay in
            // step.
            EXPECT_FALSE(EnderecoRede::Ipv4Numero(QString::fromUtf8(c.texto))) << c.texto;
            continue;
        }
        ASSERT_TRUE(ip) << c.texto;
        EXPECT_EQ(*ip, QString::fromLatin1(c.normal));
    }
    // The four parts are packed into one number, highest part first, one byte each: 10, 1, 2 and 3
    // give 0x0A010203.
    EXPECT_EQ(EnderecoRede::Ipv4Numero("10.1.2.3"), 0x0A010203u);
}

TEST(EnderecoRede, PortaDe1a65535) {
    EXPECT_EQ(EnderecoRede::Porta("1"), 1);
    // A port, unlike an address, has its surrounding spaces trimmed. Zero, values above 65535,
    // signs, decimals and inner spaces are refused.
    EXPECT_EQ(EnderecoRede::Porta(" 587 "), 587);
    EXPECT_EQ(EnderecoRede::Porta("65535"), 65535);
    for (const char* recusada : {"0", "65536", "70000", "-25", "25,0", "2 5", "", "porta"}) {
        EXPECT_FALSE(EnderecoRede::Porta(QString::fromLatin1(recusada))) << recusada;
    }
}

}  // namespace
