-- The hash writer against published test vectors: checksums, digests and
-- their HMACs, plus how results, keys and destinations behave.
local check = dofile ( "lib/check.lua" )

local function hex ( text )
	return ( text:gsub ( "%x%x", function ( pair ) return string.char ( tonumber ( pair, 16 )) end ))
end

local function hashHex ( method, data, key )
	local writer = VEXOHashWriter.new ()
	check.equal ( writer [ method ] ( writer ), true )
	if key then writer:setHMACKey ( key ) end
	writer:write ( data )
	return writer:getHashHex ()
end

local KEY_0B_16 = string.rep ( "\11", 16 )
local KEY_0B_20 = string.rep ( "\11", 20 )
local KEY_AA_16 = string.rep ( "\170", 16 )
local KEY_AA_20 = string.rep ( "\170", 20 )
local KEY_AA_80 = string.rep ( "\170", 80 )
local KEY_AA_131 = string.rep ( "\170", 131 )
local KEY_01_25 = hex ( "0102030405060708090a0b0c0d0e0f10111213141516171819" )
local DATA_DD_50 = string.rep ( "\221", 50 )
local DATA_CD_50 = string.rep ( "\205", 50 )
local JEFE_DATA = "what do ya want for nothing?"
local LARGE_KEY_DATA = "Test Using Larger Than Block-Size Key - Hash Key First"
local LARGE_KEY_DATA_2202 = "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"
local LARGE_KEY_DATA_4231 = "This is a test using a larger than block-size key and a larger than block-size data. " ..
	"The key needs to be hashed before being used by the HMAC algorithm."
local ABC448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"

-- method, data, key (nil: plain digest), expected hex
local VECTORS = {
	{ "openCRC32", "abc", nil, "352441c2" },
	{ "openCRC32", "123456789", nil, "cbf43926" },
	{ "openCRC32b", "123456789", nil, "cbf43926" },
	{ "openCRC32", "", nil, "00000000" },
	{ "openAdler32", "abc", nil, "024d0127" },
	{ "openAdler32", "Wikipedia", nil, "11e60398" },
	{ "openAdler32", "", nil, "00000001" },

	{ "openMD5", "", nil, "d41d8cd98f00b204e9800998ecf8427e" },
	{ "openMD5", "abc", nil, "900150983cd24fb0d6963f7d28e17f72" },
	{ "openMD5", "message digest", nil, "f96b697d7cb7938d525a2f31aaf161d0" },
	{ "openSHA1", "", nil, "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
	{ "openSHA1", "abc", nil, "a9993e364706816aba3e25717850c26c9cd0d89d" },
	{ "openSHA1", ABC448, nil, "84983e441c3bd26ebaae4aa1f95129e5e54670f1" },
	{ "openSHA224", "abc", nil, "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7" },
	{ "openSHA224", "", nil, "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f" },
	{ "openSHA256", "abc", nil, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
	{ "openSHA256", "", nil, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
	{ "openSHA256", ABC448, nil, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
	{ "openSHA384", "abc", nil, "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7" },
	{ "openSHA512", "abc", nil, "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f" },
	{ "openWhirlpool", "", nil, "19fa61d75522a4669b44e39c1d2e1726c530232130d407f89afee0964997f7a73e83be698b288febcf88e3e03c4f0757ea8964e59b63d93708b138cc42a66eb3" },
	{ "openWhirlpool", "abc", nil, "4e2448a4c6f486bb16b6562c73b4020bf3043e3a731bce721ae1b303d97e6d4c7181eebdb6c57e277d0e34957114cbd6c797fc9d95d8b582d225292076d4eef5" },

	-- RFC 2202
	{ "openMD5", "Hi There", KEY_0B_16, "9294727a3638bb1c13f48ef8158bfc9d" },
	{ "openMD5", JEFE_DATA, "Jefe", "750c783e6ab0b503eaa86e310a5db738" },
	{ "openMD5", DATA_DD_50, KEY_AA_16, "56be34521d144c88dbb8c733f0e8b3f6" },
	{ "openMD5", DATA_CD_50, KEY_01_25, "697eaf0aca3a3aea3a75164746ffaa79" },
	{ "openMD5", LARGE_KEY_DATA, KEY_AA_80, "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd" },
	{ "openMD5", LARGE_KEY_DATA_2202, KEY_AA_80, "6f630fad67cda0ee1fb1f562db3aa53e" },
	{ "openSHA1", "Hi There", KEY_0B_20, "b617318655057264e28bc0b6fb378c8ef146be00" },
	{ "openSHA1", JEFE_DATA, "Jefe", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79" },
	{ "openSHA1", DATA_DD_50, KEY_AA_20, "125d7342b9ac11cd91a39af48aa17b4f63f175d3" },
	{ "openSHA1", DATA_CD_50, KEY_01_25, "4c9007f4026250c6bc8414f9bf50c86c2d7235da" },
	{ "openSHA1", LARGE_KEY_DATA, KEY_AA_80, "aa4ae5e15272d00e95705637ce8a3b55ed402112" },
	{ "openSHA1", LARGE_KEY_DATA_2202, KEY_AA_80, "e8e99d0f45237d786d6bbaa7965c7808bbff1a91" },

	-- RFC 4231
	{ "openSHA224", "Hi There", KEY_0B_20, "896fb1128abbdf196832107cd49df33f47b4b1169912ba4f53684b22" },
	{ "openSHA256", "Hi There", KEY_0B_20, "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7" },
	{ "openSHA384", "Hi There", KEY_0B_20, "afd03944d84895626b0825f4ab46907f15f9dadbe4101ec682aa034c7cebc59cfaea9ea9076ede7f4af152e8b2fa9cb6" },
	{ "openSHA512", "Hi There", KEY_0B_20, "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4be9d914eeb61f1702e696c203a126854" },
	{ "openSHA224", JEFE_DATA, "Jefe", "a30e01098bc6dbbf45690f3a7e9e6d0f8bbea2a39e6148008fd05e44" },
	{ "openSHA256", JEFE_DATA, "Jefe", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843" },
	{ "openSHA384", JEFE_DATA, "Jefe", "af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e8e2240ca5e69e2c78b3239ecfab21649" },
	{ "openSHA512", JEFE_DATA, "Jefe", "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737" },
	{ "openSHA224", DATA_DD_50, KEY_AA_20, "7fb3cb3588c6c1f6ffa9694d7d6ad2649365b0c1f65d69d1ec8333ea" },
	{ "openSHA256", DATA_DD_50, KEY_AA_20, "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe" },
	{ "openSHA384", DATA_DD_50, KEY_AA_20, "88062608d3e6ad8a0aa2ace014c8a86f0aa635d947ac9febe83ef4e55966144b2a5ab39dc13814b94e3ab6e101a34f27" },
	{ "openSHA512", DATA_DD_50, KEY_AA_20, "fa73b0089d56a284efb0f0756c890be9b1b5dbdd8ee81a3655f83e33b2279d39bf3e848279a722c806b485a47e67c807b946a337bee8942674278859e13292fb" },
	{ "openSHA224", DATA_CD_50, KEY_01_25, "6c11506874013cac6a2abc1bb382627cec6a90d86efc012de7afec5a" },
	{ "openSHA256", DATA_CD_50, KEY_01_25, "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b" },
	{ "openSHA384", DATA_CD_50, KEY_01_25, "3e8a69b7783c25851933ab6290af6ca77a9981480850009cc5577c6e1f573b4e6801dd23c4a7d679ccf8a386c674cffb" },
	{ "openSHA512", DATA_CD_50, KEY_01_25, "b0ba465637458c6990e5a8c5f61d4af7e576d97ff94b872de76f8050361ee3dba91ca5c11aa25eb4d679275cc5788063a5f19741120c4f2de2adebeb10a298dd" },
	{ "openSHA224", LARGE_KEY_DATA, KEY_AA_131, "95e9a0db962095adaebe9b2d6f0dbce2d499f112f2d2b7273fa6870e" },
	{ "openSHA256", LARGE_KEY_DATA, KEY_AA_131, "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54" },
	{ "openSHA384", LARGE_KEY_DATA, KEY_AA_131, "4ece084485813e9088d2c63a041bc5b44f9ef1012a2b588f3cd11f05033ac4c60c2ef6ab4030fe8296248df163f44952" },
	{ "openSHA512", LARGE_KEY_DATA, KEY_AA_131, "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d6a1e5295e64f73f63f0aec8b915a985d786598" },
	{ "openSHA224", LARGE_KEY_DATA_4231, KEY_AA_131, "3a854166ac5d9f023f54d517d0b39dbd946770db9c2b95c9f6f565d1" },
	{ "openSHA256", LARGE_KEY_DATA_4231, KEY_AA_131, "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2" },
	{ "openSHA384", LARGE_KEY_DATA_4231, KEY_AA_131, "6617178e941f020d351e2f254e8fd32c602420feb0b8fb9adccebb82461e99c5a678cc31e799176d3860e6110c46523e" },
	{ "openSHA512", LARGE_KEY_DATA_4231, KEY_AA_131, "e37b6a775dc87dbaa4dfa9f96e5e3ffddebd71f8867289865df5a32d20cdc944b6022cac3c4982b10d5eeb55c3e4de15134676fb6de0446065c97440fa8c6a58" },
}

check.run ( "util_hash", {

	{ "published test vectors", function ()
		for i, case in ipairs ( VECTORS ) do
			check.equal ( hashHex ( case [ 1 ], case [ 2 ], case [ 3 ]), case [ 4 ],
				string.format ( "vector %d (%s%s)", i, case [ 1 ], case [ 3 ] and ", HMAC" or "" ))
		end
	end },

	{ "checksums are numbers, current after every write", function ()
		local crc = VEXOHashWriter.new ()
		local crcb = VEXOHashWriter.new ()
		local adler = VEXOHashWriter.new ()
		crc:openCRC32 ()
		crcb:openCRC32b ()
		adler:openAdler32 ()
		for _, writer in ipairs ({ crc, crcb, adler }) do
			writer:write ( "abc" )
		end
		check.equal ( crc:getChecksum (), 891568578 )
		check.equal ( crcb:getChecksum (), 891568578 )
		check.equal ( adler:getChecksum (), 38600999 )
		check.equal ( crc:getHash (), hex ( "352441c2" ), "most significant byte first" )
		check.equal ( adler:getHashBase64 (), "Ak0BJw==" )
	end },

	{ "digests are final only once closed", function ()
		local writer = VEXOHashWriter.new ()
		check.equal ( writer:getHash (), nil, "nothing before the first open" )
		check.equal ( writer:getHashHex (), nil )
		check.equal ( writer:getChecksum (), nil )
		writer:openSHA256 ()
		writer:write ( "abc" )
		local digest = hex ( "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" )
		check.isTrue ( writer:getHash () ~= digest, "not before close" )
		writer:close ()
		check.equal ( writer:getHash (), digest )
		check.equal ( writer:getHashBase64 (), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=" )
		check.equal ( writer:getChecksum (), 0 )
		writer:close ()
		check.equal ( writer:getHash (), digest, "finishing twice changes nothing" )
		check.equal ( writer:write ( "more" ), 0, "a finished writer takes nothing" )
	end },

	{ "a destination receives the bytes that are hashed", function ()
		local target = VEXOMemStream.new ()
		target:open ()
		local writer = VEXOHashWriter.new ()
		check.equal ( writer:openSHA256 ( target ), true )
		check.equal ( writer:write ( "ab" ), 2 )
		check.equal ( writer:writeU8 ( 99 ), 1 )
		check.equal ( writer:getCursor (), 0 )
		check.equal ( writer:getLength (), 0 )
		check.equal ( writer:getHashHex (), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" )
		check.equal ( target:getString (), "abc" )

		-- A destination that is closed under the writer takes nothing more, and
		-- nothing more is hashed.
		writer:openCRC32 ( target )
		writer:write ( "abc" )
		target:close ()
		check.equal ( writer:write ( "def" ), 0 )
		check.equal ( writer:getChecksum (), 891568578 )
	end },

	{ "writeFormat on a hash writer takes its first value", function ()
		local writer = VEXOHashWriter.new ()
		writer:openCRC32 ()
		check.equal ( writer:writeFormat ( "u8 u8 u8", 97, 98, 99 ), 0 )
		check.equal ( writer:getChecksum (), 3904355907, "the CRC-32 of \"a\"" )
	end },

	{ "HMAC keys", function ()
		local writer = VEXOHashWriter.new ()
		writer:setHMACKey ( "Jefe" )
		writer:openMD5 ()
		writer:write ( JEFE_DATA )
		check.equal ( writer:getHashHex (), hashHex ( "openMD5", JEFE_DATA ), "a key before the first open does nothing" )

		writer:openMD5 ()
		writer:write ( "data written before the key" )
		writer:setHMACKey ( "Jefe" )
		writer:write ( JEFE_DATA )
		check.equal ( writer:getHashHex (), "750c783e6ab0b503eaa86e310a5db738", "the key restarts the digest" )

		writer:setHMACKey ( "Jefe" )
		writer:openMD5 ()
		writer:write ( JEFE_DATA )
		check.equal ( writer:getHashHex (), hashHex ( "openMD5", JEFE_DATA ), "a key after close does nothing; each open starts keyless" )

		check.equal ( hashHex ( "openCRC32", "abc", "key" ), "352441c2", "checksums ignore keys" )
		check.equal ( hashHex ( "openAdler32", "abc", "k" ), "024d0127" )
	end },
})
