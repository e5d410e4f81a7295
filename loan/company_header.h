// The letterhead of the business: eight free texts, typed, saved in banq.dat
// and shown on the main screen and the printed letterhead.
#pragma once

#include <string>

namespace tresovia {

struct CompanyHeader {
  std::string companyName;
  std::string address;
  std::string postCode;
  std::string town;
  std::string phone;
  std::string fax;
  std::string registryNumber;
  std::string advert;
};

}  // namespace tresovia
