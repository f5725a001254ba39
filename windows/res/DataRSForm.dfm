object DataRSForm: TDataRSForm
  Left = 0
  Top = 0
  Width = 924
  Height = 223
  BorderIcons = [biSystemMenu, biMaximize]
  Caption = 'Данные на линии RS'
  Color = clSkyBlue
  Font.Charset = RUSSIAN_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  FormStyle = fsStayOnTop
  Position = poMainFormCenter
  OnClose = FormClose
  PixelsPerInch = 96
  TextHeight = 13
  object Label3: TLabel
    Left = 8
    Top = 4
    Width = 48
    Height = 13
    Caption = 'Линия RS'
  end
  object Label4: TLabel
    Left = 80
    Top = 4
    Width = 98
    Height = 13
    Caption = 'Принятые посылки'
  end
  object Label1: TLabel
    Left = 796
    Top = 4
    Width = 47
    Height = 13
    Anchors = [akTop, akRight]
    Caption = 'Адрес БО'
  end
  object Label2: TLabel
    Left = 796
    Top = 48
    Width = 67
    Height = 13
    Anchors = [akTop, akRight]
    Caption = '# Сообщения'
  end
  object LineRSMemo: TMemo
    Left = 8
    Top = 20
    Width = 65
    Height = 165
    Anchors = [akLeft, akTop, akBottom]
    ReadOnly = True
    ScrollBars = ssVertical
    TabOrder = 0
  end
  object DataRS: TMemo
    Left = 80
    Top = 20
    Width = 705
    Height = 165
    Anchors = [akLeft, akTop, akRight, akBottom]
    ReadOnly = True
    ScrollBars = ssVertical
    TabOrder = 1
  end
  object AdrBO: TEdit
    Left = 796
    Top = 20
    Width = 105
    Height = 21
    Anchors = [akTop, akRight]
    TabOrder = 2
  end
  object MsgNum: TEdit
    Left = 796
    Top = 64
    Width = 105
    Height = 21
    Anchors = [akTop, akRight]
    TabOrder = 3
  end
  object ClearButton: TAdvGlowButton
    Left = 796
    Top = 124
    Width = 105
    Height = 25
    Anchors = [akRight, akBottom]
    Caption = 'Очистить'
    TabOrder = 4
    OnClick = ClearButtonClick
  end
  object RSDataReciv: TAdvGlowButton
    Left = 796
    Top = 156
    Width = 105
    Height = 25
    Anchors = [akRight, akBottom]
    Caption = 'Начать прием'
    TabOrder = 5
    OnClick = RSDataRecivClick
  end
end
